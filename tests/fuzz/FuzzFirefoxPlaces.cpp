// A Firefox "places.sqlite" made of the input: the bytes are written to a file in a private folder and the
// reader copies, opens and queries it as it does a browser's own file.
#include "FuzzInput.h"
#include "importexport/FirefoxPlaces.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("places.sqlite"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzBytes(data, size)) != qint64(size))
        std::abort();
    file.close();
    FirefoxPlaces::read(path);
    return 0;
}

#include "platform/linux/SentencesLinux.h"

namespace SentencesLinux {

PlatformSentences settings()
{
    return {QStringLiteral("Click Brambin in your task bar to open your library"),
            QStringLiteral("Springs, glides and little moves. Your desktop's animations setting also turns them off")};
}

} // namespace SentencesLinux

/*
 * Supplies the settings screen's Linux wordings of platform-dependent sentences, each field named
 * beside its text by designated initialisers.
 */
#include "platform/linux/SentencesLinux.h"

namespace SentencesLinux {

PlatformSentences settings()
{
    return {.taskbarHint = QStringLiteral("Click Brambin in your taskbar to open your library"),
            .animationsDetail = QStringLiteral(
                "Springs, glides and little moves. Your desktop's animations setting also turns them off"),
            .showInFiles = QStringLiteral("Show in File Manager"),
            .turnOnModel = QStringLiteral("Turn on the on-device model in your desktop's settings")};
}

} // namespace SentencesLinux

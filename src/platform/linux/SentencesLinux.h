#pragma once

#include "settings/PlatformSentences.h"

// The settings' sentences as a Linux desktop words them.
namespace SentencesLinux {
PlatformSentences settings();
} // namespace SentencesLinux

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>
#include <optional>

// Pictures small enough to travel inside a feedback message.
namespace Screenshot {

constexpr qsizetype kMaxBytes = 1'800'000;
constexpr int kLongestSide = 1600;

// Whether encoded bytes are small enough: strictly fewer than kMaxBytes.
bool fits(const QByteArray& jpeg);

// The size a picture of `pixels` is drawn at: made smaller, never larger, so that the longer side is at most
// kLongestSide; each side is truncated and then raised to 1.
QSize drawnSize(QSize pixels);

// The picture drawn at drawnSize() on white (transparent parts come out white) and encoded as JPEG at the
// qualities 0.75, 0.55 and 0.4 in turn until `small` accepts the bytes; nothing when none is accepted or the
// picture is empty. `small` is fits() unless a test measures otherwise.
std::optional<QByteArray> jpeg(const QImage& image,
                               const std::function<bool(const QByteArray&)>& small = Screenshot::fits);

} // namespace Screenshot

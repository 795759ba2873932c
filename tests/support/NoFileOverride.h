#pragma once

// Root reads and lists everything whatever the mode bits say, so a chmod alone cannot show a refused
// folder when tests run as root. While this object lives, the calling thread works without the
// capabilities that override file permissions; it changes nothing for other users.
class NoFileOverride
{
public:
    NoFileOverride();
    ~NoFileOverride();
    NoFileOverride(const NoFileOverride&) = delete;
    NoFileOverride& operator=(const NoFileOverride&) = delete;

private:
    unsigned m_saved[2] = {0, 0};
    bool m_changed = false;
};

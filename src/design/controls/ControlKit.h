#pragma once

class Clock;
class Motion;

// What every animated control is made with: the motion switch it asks before each animation and the clock its
// animated values are read from. Both outlive the controls (the application's, or a test's).
struct ControlKit
{
    const Motion& motion;
    const Clock& clock;
};

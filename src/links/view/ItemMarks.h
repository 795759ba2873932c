#pragma once

// How the links list marks one row or card at a moment: the selection (shown only while nothing is picked),
// the tick of a picked link, and the pointer over it with how far its hover look has come in.
struct ItemMarks
{
    bool selected = false;
    bool ticked = false;
    double hover = 0; // 0 to 1
    bool hovering = false;
};

#pragma once
// CButtonDrawState: which of its five looks a push button shows, computed from the button's state and the pointer.
// A plain value class, so that the rules can be checked without a window; CButton feeds it on the GUI thread.
class CButtonDrawState
{
public:
    enum State
    {
        INACTIVE,      // in error or disabled
        NORMAL,        // not selected, pointer not over the active area
        SELECT,        // selected, or pressed over the active area
        HOVER,         // pointer over the active area, not selected, not pressed
        HOVER_SELECT,  // pointer over the active area, selected, not pressed, and a link can switch off
        STATE_COUNT
    };

    struct Inputs
    {
        bool error = false;
        bool enabled = true;
        bool selected = false;
        bool enteredPressed = false;  // the pointer came in with the button already down
        bool locked = false;
        bool overActiveArea = false;
        bool pressed = false;
        bool canSwitchOff = false;  // at least one link writes a value when switched off
    };

    static State Compute(const Inputs& inputs);
};

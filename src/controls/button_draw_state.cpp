#include "controls/button_draw_state.h"

CButtonDrawState::State CButtonDrawState::Compute(const Inputs& inputs)
{
    if (inputs.error || !inputs.enabled)
        return INACTIVE;
    const State resting = inputs.selected ? SELECT : NORMAL;
    // A press that slid in from outside and a locked button show no pointer feedback at all.
    if (inputs.enteredPressed || inputs.locked || !inputs.overActiveArea)
        return resting;
    if (inputs.pressed)
        return SELECT;
    if (!inputs.selected)
        return HOVER;
    // Hovering a selected button promises that a press switches it off; without an off value it cannot.
    return inputs.canSwitchOff ? HOVER_SELECT : SELECT;
}

#include "platform/standard_streams.h"

// A windowed program on Windows starts without standard streams as a rule; the C run-time handles that.
void ReserveStandardStreams() {}

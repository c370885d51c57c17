#pragma once
// The text cursor stops blinking after a while without input, as in GTK programs: it then stays
// shown, and the program sleeps instead of repainting the cursor twice a second for nobody. A key,
// a click or a change of focus lets it blink again.

class QObject;

namespace cursorblink {

constexpr int kDefaultTimeoutMs = 10000;

// From now on for the whole program (once; later calls change only the time-out).
void stopAfterIdle(int timeoutMs = kDefaultTimeoutMs);

// True while the cursor blinks (always before stopAfterIdle).
bool isBlinking();

} // namespace cursorblink

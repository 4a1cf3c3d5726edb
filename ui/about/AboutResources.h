#pragma once

#include <QCursor>
#include <QPixmap>

namespace about {

// The program icon, shared with the main window. Until it is among the resources, the
// application's window icon stands in, and a neutral computer icon when there is none.
inline constexpr char ProgramIconResource[] = ":/vignetrix/MAINICON.png";
// Our pointing hand ("CURSEUR1"), with its hot spot.
inline constexpr char HandCursorResource[] = ":/vignetrix/CURSEUR1.png";
inline constexpr int HandCursorHotSpotX = 0;
inline constexpr int HandCursorHotSpotY = 0;
// The About box's speech bubble, drawn on magenta that is shown transparent.
inline constexpr char SpeechBubbleResource[] = ":/vignetrix/QUESTION.png";

QCursor HandCursor();
QPixmap ProgramIcon(int size);
QPixmap SpeechBubble();

}  // namespace about

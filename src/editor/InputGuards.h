#pragma once

class QWidget;

// Applies the program's input rules to every field below `window`, also those of pages added
// later by other hands, as long as they exist when this is called:
// - one-line fields hold StorableText: a TAB, CR or LF that arrives by paste or drop becomes a
//   blank, since the catalog file would read it back as a line break, and other control
//   characters go;
// - the mouse wheel over a combo box that does not have the focus scrolls the page instead of
//   changing the choice.
void GuardInputs(QWidget* window);

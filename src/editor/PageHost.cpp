/*
 * Keeps the editor's pages in a stacked widget, each inside its own resizable, frameless scroll
 * area, so a page's number is its area's index and Page and ShowPage reach the page through that
 * area.
 */
#include "PageHost.h"

#include <QScrollArea>
#include <QScrollBar>

#include "EditorPage.h"

PageHost::PageHost(QWidget* parent) : QStackedWidget(parent) {
    setObjectName("LMDFormDisplay1");
}

void PageHost::AddPage(EditorPage* page) {
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + "Area");
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setContentsMargins(3, 3, 3, 3);
    area->setWidget(page);
    addWidget(area);
}

void PageHost::ShowPage(int page) {
    auto* area = qobject_cast<QScrollArea*>(widget(page));
    if (!area) return;
    // The page about to be shown, not the one being left, remembers its inputs.
    if (auto* shown = qobject_cast<EditorPage*>(area->widget())) shown->RememberInputs();
    setCurrentWidget(area);
    area->verticalScrollBar()->setValue(0);
    area->horizontalScrollBar()->setValue(0);
}

EditorPage* PageHost::Page(int page) const {
    auto* area = qobject_cast<QScrollArea*>(widget(page));
    return area ? qobject_cast<EditorPage*>(area->widget()) : nullptr;
}

// The hand control on the view window's raster area: mouse, wheel and keys
// turned into the model's hand-control calls (model/HandControl.h says what
// each does), the cursor and tool tip showing the handle under the pointer.
// Pointer moves are coalesced: only the latest is drawn, once the events
// waiting before it are handled.
#pragma once

#include <QObject>

class QWidget;
class TModel;

class THandInput : public QObject {
    Q_OBJECT
public:
    THandInput(TModel& Model, QWidget& Area);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Hover(QPoint At);
    TModel& Model;
    QWidget& Area;
};

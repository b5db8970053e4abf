// The program's windows: one window owned by another, and a window shown the
// first time where its constructor placed it.
#pragma once

class QWidget;

// Makes Window belong to Owner: a window of its own that goes with Owner
// when that is minimised, has no task-bar entry of its own, and is only
// hidden when closed. Window keeps its size.
void MakeOwned(QWidget* Window, QWidget* Owner);

// Shows Window for the first time, owned by Owner when that is given, with
// its frame where its constructor placed the window, and makes it the active
// window.
void ShowFirst(QWidget* Window, QWidget* Owner = nullptr);

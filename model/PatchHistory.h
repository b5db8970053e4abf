// The undo history of the patch in use: each step holds the patch as it was
// before and after it, and a text that names what it changed ("point x at
// (0, 0)"). A step may continue the one before it (a held key's repeats on
// the same coordinate), and then it joins that step, so the whole run is
// undone at once. The clean mark is the place in the history that matches
// the file.
#pragma once

#include "core/geometry/Patch.h"

#include <cstddef>
#include <string>
#include <vector>

class TPatchHistory {
public:
    struct TStep {
        std::string Text;
        TPatch Before, After;
        // Steps with the same non-empty key may be joined.
        std::string JoinKey;
    };

    // Adds a step after the current place, dropping what was undone. With
    // Join, a step whose JoinKey is that of the step before it joins it.
    void Push(TStep Step, bool Join);

    bool CanUndo() const { return Index > 0; }
    bool CanRedo() const { return Index < Steps.size(); }
    // The patch as it was before the last step, which is then undone; the
    // step that would be redone next.
    const TPatch& Undo();
    const TPatch& Redo();
    // The texts of the step Undo or Redo would take; empty when none.
    std::string UndoText() const { return CanUndo() ? Steps[Index - 1].Text : std::string(); }
    std::string RedoText() const { return CanRedo() ? Steps[Index].Text : std::string(); }

    // The number of steps kept, and how many of them are done.
    std::size_t Count() const { return Steps.size(); }
    std::size_t Done() const { return Index; }

    bool IsClean() const { return Clean == Index; }
    void SetClean() { Clean = Index; }
    // Everything forgotten; clean.
    void Clear();

private:
    std::vector<TStep> Steps;
    std::size_t Index = 0;
    // The place that matches the file; none once that place is dropped.
    static constexpr std::size_t Nowhere = static_cast<std::size_t>(-1);
    std::size_t Clean = 0;
};

/*
 * Keeps the steps in a list with Index counting those done: undo steps back and returns Before,
 * redo returns After and steps forward.
 */
#include "PatchHistory.h"

void TPatchHistory::Push(TStep Step, bool Join)
{
    Steps.resize(Index);
    if (Clean > Index && Clean != Nowhere)
        Clean = Nowhere; // the state the file matched can no longer be reached
    // A step that ends at the clean mark is not joined, since its new After would no longer match
    // the file.
    if (Join && Index > 0 && Clean != Index && !Step.JoinKey.empty() && Steps.back().JoinKey == Step.JoinKey) {
        Steps.back().After = Step.After;
        return;
    }
    Steps.push_back(std::move(Step));
    Index = Steps.size();
}

const TPatch& TPatchHistory::Undo()
{
    return Steps[--Index].Before;
}

const TPatch& TPatchHistory::Redo()
{
    return Steps[Index++].After;
}

void TPatchHistory::Clear()
{
    Steps.clear();
    Index = 0;
    Clean = 0;
}

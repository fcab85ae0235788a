// Store: input copied to output in both directions.
#include "StoreCodec.h"

#include "CompThreadSafety.h"

namespace compression {

void storeCopy(CompThreadSafety& engine)
{
    engine.copyRemainingInput();
}

// The engine's budget stops a stored entry longer than its recorded size.
void storeExpand(CompThreadSafety& engine, int)
{
    engine.copyRemainingInput();
}

} // namespace compression

// Method 0, "NON": the data as it is.
#pragma once

namespace compression {

class CompThreadSafety;

void storeCopy(CompThreadSafety& engine);
void storeExpand(CompThreadSafety& engine, int count);

} // namespace compression

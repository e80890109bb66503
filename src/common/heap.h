// Giving the heap's freed memory back to the system.
#pragma once

namespace zubo {

// glibc keeps the pages of freed memory for the process, so resident memory stays at its peak
// after a large report or the ledger postings' build. This hands them back; a few milliseconds
// on a large heap, so it is called when the window has nothing else to do. Nothing where the C
// library offers no such call.
void give_back_freed_heap();

}  // namespace zubo

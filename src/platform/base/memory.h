#pragma once
// How the game's memory goes back to the system. Scenes come and go with pages and sounds of
// several MiB each; without these the process kept the most any scene ever needed, and more.

namespace eng {

// Once at start: blocks of 256 KiB and more are mapped on their own and unmapped when freed. By
// default glibc raises that threshold each time such a block is freed, so the next pages come from
// the heap and stay there after they are let go. All threads share one heap: a thread's own heap
// grows a block in place past that threshold (a music track decoded on a worker kept some 19 MiB
// there) and keeps what it freed.
void map_big_blocks();

// After a scene change: free heap pages lying between blocks still in use go back to the system.
// A scene's small pages and its parsed file leave holes below long-lived blocks that the heap
// cannot otherwise give back (the level map grew the heap by 8 MiB a visit).
void return_free_memory();

}  // namespace eng

#pragma once
// How much the machine lets the program do at once.

// The cores this process may run on (its affinity, as taskset sets it), at least 1.
int usableCores();

// Counts the program's operator new calls while a CountAllocations is alive.
#pragma once

class CountAllocations {
 public:
  CountAllocations();
  ~CountAllocations();
  int count() const;  // calls of operator new (any thread) since construction
};

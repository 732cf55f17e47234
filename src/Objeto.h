#ifndef OBJETO_H
#define OBJETO_H

#include <string>

// Root of the program's class tree: every object can describe itself.
class Objeto {
public:
    virtual ~Objeto();
    virtual std::string toString();
};

#endif

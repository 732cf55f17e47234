/*
 * Defines the virtual destructor through which a unique_ptr<Flujo> destroys its stream.
 */
#include "Flujo.h"

Flujo::~Flujo() = default;

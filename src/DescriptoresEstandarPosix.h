#ifndef DESCRIPTORESESTANDARPOSIX_H
#define DESCRIPTORESESTANDARPOSIX_H

// Standard input, output and error as a launcher may leave them: closed. The
// next file or connection opened would take the closed number, and a trace
// line meant for standard output would go into it (into the X protocol
// stream, for the display's connection).
class DescriptoresEstandarPosix {
public:
    // Opens /dev/null on each of descriptors 0 to 2 that is closed; call
    // before anything else opens a file or a connection.
    static void asegurar();
};

#endif

// Objects that write and read themselves as records of the program's own
// binary files (the sticker records of a page file, the options file).
#pragma once

class CBinaryOutStream;
class CBinaryInStream;

// Two operations, in this order. Stream errors (StreamError) pass through to
// the caller unchanged. Deliberately no virtual destructor: nobody deletes
// through this interface, and the implementers' own virtual operations follow
// these two.
class CSerializable {
public:
    virtual void Serialize(CBinaryOutStream& out) = 0;
    virtual void DeSerialize(CBinaryInStream& in) = 0;

protected:
    ~CSerializable() = default;
};

// Vector4f: the plain data of a 4D vector (x, y, z, w) and its transfer; geometry math lives elsewhere.
#pragma once

struct Vector4f
{
    static const char* GetTypeString() { return "Vector4f"; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    bool operator==(const Vector4f& other) const
    {
        return x == other.x && y == other.y && z == other.z && w == other.w;
    }
};

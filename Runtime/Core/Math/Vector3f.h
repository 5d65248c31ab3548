// Vector3f: the plain data of a 3D vector (x, y, z) and its transfer; geometry math lives elsewhere.
#pragma once

struct Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    bool operator==(const Vector3f& other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
};

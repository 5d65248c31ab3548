// Vector2f: the plain data of a 2D vector (x, y) and its transfer; geometry math lives elsewhere.
#pragma once

struct Vector2f
{
    static const char* GetTypeString() { return "Vector2f"; }

    float x = 0.0f;
    float y = 0.0f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }

    bool operator==(const Vector2f& other) const
    {
        return x == other.x && y == other.y;
    }
};

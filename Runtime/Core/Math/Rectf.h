// Rectf: the plain data of a float rectangle (x, y, width, height) and its transfer (version 2).
#pragma once

struct Rectf
{
    static const char* GetTypeString() { return "Rectf"; }

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }

    bool operator==(const Rectf& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

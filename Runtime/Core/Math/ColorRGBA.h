// ColorRGBA: the plain data of a float colour (r, g, b, a) and its transfer (version 2).
#pragma once

struct ColorRGBA
{
    static const char* GetTypeString() { return "ColorRGBA"; }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }

    bool operator==(const ColorRGBA& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

// Matrix4x4f: a column-major 4x4 float matrix (row r, column c at index 4·c + r) and its transfer, which
// stores the sixteen elements "e00" ... "e33" ("e" + row + column) row by row.
#pragma once

struct Matrix4x4f
{
    static const char* GetTypeString() { return "Matrix4x4f"; }

    float m_Data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& Get(int row, int column) { return m_Data[4 * column + row]; }
    float Get(int row, int column) const { return m_Data[4 * column + row]; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[4 * row + column]);
    }

    bool operator==(const Matrix4x4f& other) const
    {
        for (int i = 0; i < 16; ++i)
            if (m_Data[i] != other.m_Data[i])
                return false;
        return true;
    }
};

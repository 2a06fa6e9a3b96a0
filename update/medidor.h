#pragma once

#include <QtGlobal>
#include <algorithm>

// Bounds and position of a progress gauge. MinValue <= Progress <= MaxValue always holds: a
// bound set past the other one drags it along, and Progress is clamped into the range.
class Medidor
{
public:
    Medidor() = default;
    Medidor(int minimo, int maximo, int posicao) { ajusta(minimo, maximo, posicao); }

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return pos_; }

    // Each returns whether anything changed.
    bool setMinValue(int valor) { return ajusta(valor, std::max(max_, valor), pos_); }
    bool setMaxValue(int valor) { return ajusta(std::min(min_, valor), valor, pos_); }
    bool setProgress(int valor) { return ajusta(min_, max_, valor); }
    bool AddProgress(int passo)
    {
        // In 64 bits, so a step past the end of int clamps instead of wrapping round.
        return setProgress(int(std::clamp<qint64>(qint64(pos_) + passo, min_, max_)));
    }

    // (Progress - MinValue) * 100 / (MaxValue - MinValue), truncated; 0 on an empty range.
    int PercentDone() const
    {
        const qint64 faixa = qint64(max_) - min_;
        return faixa == 0 ? 0 : int((qint64(pos_) - min_) * 100 / faixa);
    }

private:
    bool ajusta(int minimo, int maximo, int posicao)
    {
        posicao = std::clamp(posicao, minimo, maximo);
        if (minimo == min_ && maximo == max_ && posicao == pos_)
            return false;
        min_ = minimo;
        max_ = maximo;
        pos_ = posicao;
        return true;
    }

    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
};

#pragma once

// Position of a progress gauge within its bounds; the position is always kept inside them.
class Medidor
{
public:
    Medidor(int minimo, int maximo, int posicao) : min_(minimo), max_(maximo) { setProgress(posicao); }
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return pos_; }
    void setMaxValue(int maximo)
    {
        max_ = maximo < min_ ? min_ : maximo;
        setProgress(pos_);
    }
    void setProgress(int posicao) { pos_ = posicao < min_ ? min_ : (posicao > max_ ? max_ : posicao); }
    void AddProgress(int passo) { setProgress(pos_ + passo); }

private:
    int min_;
    int max_;
    int pos_ = 0;
};

#pragma once
// A fixed-width CNAB record assembled field by field. Every field is given with its
// first position and width; a value of another width, or a field that does not start
// where the previous one ended, is refused with a message naming the title, the record
// and the field, so that a record of the wrong length is never written.
#include <string>
#include <string_view>

#include "boleto/RUDaTitulo.h"

namespace boleto {

class TRegistroCNAB {
 public:
  // `nome` names the record in messages ("detalhe tipo 1", "segmento P").
  TRegistroCNAB(std::string nome, const TRUDaTitulo* titulo);

  // Appends `valor` at 1-based `posicao`; it must have exactly `tamanho` characters.
  TRegistroCNAB& operator()(std::size_t posicao, std::size_t tamanho, const std::string& valor, const char* campo);
  TRegistroCNAB& operator()(std::size_t posicao, std::size_t tamanho, const char* valor, const char* campo);
  // `tamanho` copies of `preenchimento` (a field of blanks or zeros).
  TRegistroCNAB& operator()(std::size_t posicao, std::size_t tamanho, char preenchimento, const char* campo);

  // `valor` filled on the left (PadLeft) or on the right (PadRight) with `preenchimento`
  // to `tamanho` characters, a longer value cut to its first `tamanho`; IntZero: the
  // number zero-filled to `tamanho` digits (a longer one keeps its first digits). Written
  // straight into the record, without a text of the field in between.
  TRegistroCNAB& PadLeft(std::size_t posicao, std::size_t tamanho, std::string_view valor, const char* campo,
                         char preenchimento = ' ');
  TRegistroCNAB& PadRight(std::size_t posicao, std::size_t tamanho, std::string_view valor, const char* campo,
                          char preenchimento = ' ');
  TRegistroCNAB& IntZero(std::size_t posicao, std::size_t tamanho, std::int64_t valor, const char* campo);

  // The record, which must have exactly `largura` characters (taken out of a record no
  // longer needed, without a copy).
  std::string Texto(std::size_t largura) const&;
  std::string Texto(std::size_t largura) &&;
  std::size_t Tamanho() const { return tamanho_; }

 private:
  [[noreturn]] void Recusar(const std::string& detalhe) const;
  void ConferirPosicao(std::size_t posicao, const char* campo) const;
  void ConferirLargura(std::size_t largura) const;
  TRegistroCNAB& Acrescentar(std::size_t posicao, std::size_t tamanho, const char* valor, std::size_t bytes,
                             const char* campo);

  std::string nome_;
  const TRUDaTitulo* titulo_;
  std::string texto_;
  std::size_t tamanho_ = 0;  // in characters
};

// Only the letters a to z raised; accented letters stay as they are.
std::string MaiusculasASCII(std::string s);

// A date in `mascara`, or zeros of the mask's width when the date is not set (day 0),
// the CNAB form of "no date".
std::string DataOuZeros(const rtl::Date& d, const std::string& mascara);

// A count (days, for instance) zero-padded to at least `n` digits and never cut: a number
// wider than its field makes the record refuse it instead of writing its first digits.
std::string NumeroSemCorte(std::int64_t v, std::size_t n);

// Refuses a remittance in a layout the bank's layout class does not write, rather than a
// file of headers and trailers without a detail: "CNAB 240 não implementado para esse
// Banco!" (or 400). A layout class calls it from the header writer of that layout.
[[noreturn]] void RecusarRemessa(TRUDaLayoutRemessa layout);

}  // namespace boleto

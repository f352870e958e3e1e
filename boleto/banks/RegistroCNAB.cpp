#include "boleto/banks/RegistroCNAB.h"

#include <cstring>

namespace boleto {

TRegistroCNAB::TRegistroCNAB(std::string nome, const TRUDaTitulo* titulo)
    : nome_(std::move(nome)), titulo_(titulo) {
  texto_.reserve(444);
}

void TRegistroCNAB::Recusar(const std::string& detalhe) const {
  std::string quem;
  if (titulo_ != nullptr) {
    quem = "Título";
    if (!Trim(titulo_->NossoNumero()).empty()) quem += " nosso número " + Trim(titulo_->NossoNumero());
    if (!Trim(titulo_->NumeroDocumento).empty()) quem += " documento " + Trim(titulo_->NumeroDocumento);
    quem += ": ";
  }
  throw ERUDaBoletoException(quem + "registro " + nome_ + " não gerado: " + detalhe);
}

TRegistroCNAB& TRegistroCNAB::Acrescentar(std::size_t posicao, std::size_t tamanho, const char* valor,
                                          std::size_t bytes, const char* campo) {
  if (posicao != tamanho_ + 1)
    Recusar(std::string("campo ") + campo + " na posição " + std::to_string(tamanho_ + 1) + ", o layout o põe em " +
            std::to_string(posicao));
  const std::size_t n = SoASCII(valor, bytes) ? bytes : Len(std::string(valor, bytes));
  if (n != tamanho)
    Recusar(std::string("campo ") + campo + " (posição " + std::to_string(posicao) + ") com " + std::to_string(n) +
            " caracteres; o layout exige " + std::to_string(tamanho));
  texto_.append(valor, bytes);
  tamanho_ += n;
  return *this;
}

TRegistroCNAB& TRegistroCNAB::operator()(std::size_t posicao, std::size_t tamanho, const std::string& valor,
                                         const char* campo) {
  return Acrescentar(posicao, tamanho, valor.data(), valor.size(), campo);
}

TRegistroCNAB& TRegistroCNAB::operator()(std::size_t posicao, std::size_t tamanho, const char* valor,
                                         const char* campo) {
  return Acrescentar(posicao, tamanho, valor, std::strlen(valor), campo);
}

TRegistroCNAB& TRegistroCNAB::operator()(std::size_t posicao, std::size_t tamanho, char preenchimento,
                                         const char* campo) {
  if (posicao != tamanho_ + 1 || static_cast<unsigned char>(preenchimento) >= 0x80) {
    const std::string valor(tamanho, preenchimento);
    return Acrescentar(posicao, tamanho, valor.data(), valor.size(), campo);
  }
  texto_.append(tamanho, preenchimento);
  tamanho_ += tamanho;
  return *this;
}

namespace {
constexpr std::uint64_t kPotencias[19] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL};
// The two digits of 0 to 99.
constexpr char kPares[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Whether `s` holds ASCII only; a short text is looked at here, a long one by SoASCII.
bool textoASCII(const std::string& s) {
  if (s.size() > 16) return SoASCII(s.data(), s.size());
  unsigned char bits = 0;
  for (char c : s) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}
}  // namespace

TRegistroCNAB& TRegistroCNAB::Zeros(std::size_t posicao, std::size_t tamanho, std::int64_t valor,
                                    const char* campo) {
  if (posicao != tamanho_ + 1 || valor < 0 || tamanho == 0 || tamanho > 18)
    return (*this)(posicao, tamanho, IntZero(valor, tamanho), campo);
  // As IntZero writes it: zeros on the left, and of a wider number its first digits.
  std::uint64_t v = static_cast<std::uint64_t>(valor);
  while (v >= kPotencias[tamanho]) v /= 10;
  texto_.append(tamanho, '0');
  char* p = texto_.data() + texto_.size();
  for (; v >= 100; v /= 100) {
    p -= 2;
    std::memcpy(p, kPares + 2 * (v % 100), 2);
  }
  if (v >= 10)
    std::memcpy(p - 2, kPares + 2 * v, 2);
  else if (v > 0)
    p[-1] = static_cast<char>('0' + v);
  tamanho_ += tamanho;
  return *this;
}

TRegistroCNAB& TRegistroCNAB::AEsquerda(std::size_t posicao, std::size_t tamanho, const std::string& valor,
                                        const char* campo, char preenchimento) {
  if (posicao != tamanho_ + 1 || static_cast<unsigned char>(preenchimento) >= 0x80 || !textoASCII(valor))
    return (*this)(posicao, tamanho, PadRight(valor, tamanho, preenchimento), campo);
  if (valor.size() >= tamanho) {
    texto_.append(valor, 0, tamanho);
  } else {
    texto_ += valor;
    texto_.append(tamanho - valor.size(), preenchimento);
  }
  tamanho_ += tamanho;
  return *this;
}

TRegistroCNAB& TRegistroCNAB::ADireita(std::size_t posicao, std::size_t tamanho, const std::string& valor,
                                       const char* campo, char preenchimento) {
  if (posicao != tamanho_ + 1 || static_cast<unsigned char>(preenchimento) >= 0x80 || !textoASCII(valor))
    return (*this)(posicao, tamanho, PadLeft(valor, tamanho, preenchimento), campo);
  if (valor.size() >= tamanho) {
    texto_.append(valor, 0, tamanho);
  } else {
    texto_.append(tamanho - valor.size(), preenchimento);
    texto_ += valor;
  }
  tamanho_ += tamanho;
  return *this;
}

std::string TRegistroCNAB::Extrair(std::size_t largura) {
  if (tamanho_ != largura)
    Recusar("com " + std::to_string(tamanho_) + " caracteres; o layout exige " + std::to_string(largura));
  std::string r = std::move(texto_);
  texto_.clear();
  tamanho_ = 0;
  return r;
}

std::string TRegistroCNAB::Texto(std::size_t largura) const {
  if (tamanho_ != largura)
    Recusar("com " + std::to_string(tamanho_) + " caracteres; o layout exige " + std::to_string(largura));
  return texto_;
}

std::string MaiusculasASCII(std::string s) {
  MaiusculasASCIIEm(s);
  return s;
}

std::string DataOuZeros(const rtl::Date& d, const std::string& mascara) {
  if (d.isNull() || DaySerial(d) == 0) return std::string(LarguraMascaraData(mascara), '0');
  return FormatDate(d, mascara);
}

std::string NumeroSemCorte(std::int64_t v, std::size_t n) {
  const std::string s = std::to_string(v);
  return s.size() >= n ? s : std::string(n - s.size(), '0') + s;
}

void RecusarRemessa(TRUDaLayoutRemessa layout) {
  throw ERUDaBoletoException(std::string(layout == TRUDaLayoutRemessa::c240 ? "CNAB 240" : "CNAB 400") +
                             " não implementado para esse Banco!");
}

}  // namespace boleto

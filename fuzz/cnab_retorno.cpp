// The CNAB return readers of every collection type on any file: the first byte picks the
// collection type (and agreement code), the second how the assignor is read, the rest is
// the file. A file a reader cannot take is
// refused with the slip library's error, nothing else.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>

#include "boleto/RUDaBoleto.h"

namespace {

struct Banco {
  boleto::TRUDaTipoCobranca tipo;
  const char* convenio;
};

using T = boleto::TRUDaTipoCobranca;
// The agreement codes whose length changes how a bank reads its return; every other
// collection type is read with none.
const Banco kConvenios[] = {
    {T::cobBancoDoBrasil, "1234567"}, {T::cobBancoDoBrasil, "123456"}, {T::cobBancoDoBrasil, "1234"},
    {T::cobCrediSIS, "1234567"},
};
constexpr std::size_t kTipos = boleto::EnumCount<T>();

Banco Escolhe(std::size_t n) {
  n %= kTipos + std::size(kConvenios);
  if (n < kTipos) return {static_cast<T>(n), ""};
  return kConvenios[n - kTipos];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho < 2) return 0;
  const Banco b = Escolhe(dados[0]);
  boleto::TRUDaBoleto boleto;
  boleto.Banco().SetTipoCobranca(b.tipo);
  boleto.LeCedenteRetorno = (dados[1] & 1) != 0;
  boleto.Cedente().Convenio = b.convenio;
  boleto.Cedente().SetCNPJCPF("11222333000181");
  boleto.Cedente().SetAgencia("3064");
  boleto.Cedente().SetConta("10207");
  boleto.Cedente().CodigoCedente = "3064300010207";
  std::istringstream in(std::string(reinterpret_cast<const char*>(dados) + 2, tamanho - 2));
  try {
    boleto.LerRetorno(in);
  } catch (const boleto::ERUDaBoletoException&) {
    // refused
  }
  return 0;
}

// The CNAB return readers of the main banks on any file: the first byte picks the bank
// and how the assignor is read, the rest is the file. A file a reader cannot take is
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
const Banco kBancos[] = {
    {T::cobNenhum, ""},          {T::cobBancoDoBrasil, "1234567"}, {T::cobBancoDoBrasil, "123456"},
    {T::cobBancoDoBrasil, "1234"}, {T::cobBradesco, ""},           {T::cobItau, ""},
    {T::cobSantander, ""},       {T::cobCaixaEconomica, ""},       {T::cobSicred, ""},
    {T::cobBanrisul, ""},        {T::cobBancoob, ""},              {T::cobBancoInter, ""},
    {T::cobBancoC6, ""},         {T::cobBancoSafra, ""},           {T::cobCrediSIS, "1234567"},
    {T::cobBancoCECRED, ""},     {T::cobUnicredRS, ""},            {T::cobBancoDoNordeste, ""},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  const Banco& b = kBancos[dados[0] % std::size(kBancos)];
  boleto::TRUDaBoleto boleto;
  boleto.Banco().SetTipoCobranca(b.tipo);
  boleto.LeCedenteRetorno = (dados[0] / std::size(kBancos)) % 2 == 1;
  boleto.Cedente().Convenio = b.convenio;
  boleto.Cedente().SetCNPJCPF("11222333000181");
  boleto.Cedente().SetAgencia("3064");
  boleto.Cedente().SetConta("10207");
  boleto.Cedente().CodigoCedente = "3064300010207";
  std::istringstream in(std::string(reinterpret_cast<const char*>(dados) + 1, tamanho - 1));
  try {
    boleto.LerRetorno(in);
  } catch (const boleto::ERUDaBoletoException&) {
    // refused
  }
  return 0;
}

// The banks' web-service answers on any text: the first byte picks the bank's reader (or
// the OAuth token answer), the second the operation and the HTTP status the answer came
// with, the rest is the answer. A reader takes the answer or records a refusal; it never
// hangs, crashes or throws anything but the slip library's errors.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "boleto/RUDaBoleto.h"
#include "boleto/webservice/RUDaBoletoWS.h"
#include "boleto/webservice/RUDaHttpWS.h"
#include "boleto/webservice/RUDaOAuth.h"

namespace {

using T = boleto::TRUDaTipoCobranca;
struct Leitor {
  T banco;
  const char* versao;
};
// Every bank with a web service, in each version that has a reader of its own.
const Leitor kLeitores[] = {
    {T::cobSantander, "V1"}, {T::cobSantander, ""},          {T::cobBancoInter, ""},
    {T::cobCrediSIS, ""},    {T::cobBancoob, ""},            {T::cobItau, "V2"},
    {T::cobItau, ""},        {T::cobSicred, "V2"},           {T::cobSicred, ""},
    {T::cobCaixaEconomica, ""}, {T::cobBancoDoBrasilWS, ""}, {T::cobPenseBankAPI, ""},
    {T::cobBancoDoBrasilAPI, ""},
};
const int kStatus[] = {200, 201, 204, 400, 401, 404, 422, 500};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho < 2) return 0;
  const std::string texto(reinterpret_cast<const char*>(dados) + 2, tamanho - 2);
  const int status = kStatus[dados[1] % std::size(kStatus)];
  boleto::TRUDaBoleto b;
  try {
    if (dados[0] % (std::size(kLeitores) + 1) == std::size(kLeitores)) {
      boleto::ws::THttpWS http;
      http.ResultCode = status;
      boleto::ws::TOAuth oauth(http, b);
      oauth.LerRespostaToken(texto);
      return 0;
    }
    const Leitor& l = kLeitores[dados[0] % (std::size(kLeitores) + 1)];
    auto& ws = b.Configuracoes().WebService;
    ws.VersaoDF = l.versao;
    ws.Operacao = static_cast<boleto::TOperacao>((dados[1] / std::size(kStatus)) %
                                                 boleto::EnumCount<boleto::TOperacao>());
    b.Banco().SetTipoCobranca(l.banco);
    boleto::ws::TBoletoWS driver(b);
    driver.SetBanco(l.banco);
    boleto::ws::TRetornoEnvioClass* leitor = driver.RetornoBanco();
    leitor->RetWS = texto;
    leitor->HTTPResultCode = status;
    boleto::TRUDaBoletoRetornoWS um;
    leitor->LerRetorno(um);
    leitor->LerListaRetorno();
  } catch (const boleto::ERUDaBoletoException&) {
    // refused
  } catch (const boleto::ws::ERUDaBoletoWSException&) {
    // refused
  }
  return 0;
}

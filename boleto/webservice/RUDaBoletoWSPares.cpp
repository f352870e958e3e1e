/*
 * Picks the classes that talk to a given bank and builds them around one driver. The switch on the
 * collection type selects a writer and a reader, and for three banks the version text decides
 * between two services. Writer and reader come out of the same template call, so the choice of one
 * fixes the other.
 */
#include "boleto/webservice/RUDaBoletoWSPares.h"

#include "boleto/webservice/RUDaBoletoW_BancoBrasil.h"
#include "boleto/webservice/RUDaBoletoW_BancoBrasil_API.h"
#include "boleto/webservice/RUDaBoletoW_Bancoob.h"
#include "boleto/webservice/RUDaBoletoW_Caixa.h"
#include "boleto/webservice/RUDaBoletoW_Credisis.h"
#include "boleto/webservice/RUDaBoletoW_Inter_API.h"
#include "boleto/webservice/RUDaBoletoW_Itau.h"
#include "boleto/webservice/RUDaBoletoW_Itau_API.h"
#include "boleto/webservice/RUDaBoletoW_PenseBank_API.h"
#include "boleto/webservice/RUDaBoletoW_Santander.h"
#include "boleto/webservice/RUDaBoletoW_Santander_API.h"
#include "boleto/webservice/RUDaBoletoW_Sicredi_APIECOMM.h"
#include "boleto/webservice/RUDaBoletoW_Sicredi_APIV2.h"

namespace boleto::ws {
namespace {

// W and R are the concrete classes; the result holds them by their base pointers, and Par owns
// both.
template <class W, class R>
Par par(TBoletoWS& d) {
  Par p;
  p.escritor = std::make_unique<W>(d);
  p.leitor = std::make_unique<R>(d.Boleto());
  return p;
}

}  // namespace

// The version match is exact and case-sensitive. Santander changes service on "V1", Itaú and
// Sicredi on "V2"; another text, such as "v2" or an empty one, selects the bank's other service
// without an error.
Par CriarPar(TBoletoWS& driver, TRUDaTipoCobranca banco, const std::string& versao) {
  switch (banco) {
    case TRUDaTipoCobranca::cobSantander:
      if (versao == "V1") return par<TBoletoW_Santander_API, TRetornoEnvio_Santander_API>(driver);
      return par<TBoletoW_Santander, TRetornoEnvio_Santander>(driver);
    case TRUDaTipoCobranca::cobBancoInter: return par<TBoletoW_Inter_API, TRetornoEnvio_Inter_API>(driver);
    case TRUDaTipoCobranca::cobCrediSIS: return par<TBoletoW_Credisis, TRetornoEnvio_Credisis>(driver);
    case TRUDaTipoCobranca::cobBancoob: return par<TBoletoW_Bancoob, TRetornoEnvio_Bancoob>(driver);
    case TRUDaTipoCobranca::cobItau:
      if (versao == "V2") return par<TBoletoW_Itau_API, TRetornoEnvio_Itau_API>(driver);
      return par<TBoletoW_Itau, TRetornoEnvio_Itau>(driver);
    case TRUDaTipoCobranca::cobSicred:
      if (versao == "V2") return par<TBoletoW_Sicredi_APIV2, TRetornoEnvio_Sicredi_APIV2>(driver);
      return par<TBoletoW_Sicredi_APIECOMM, TRetornoEnvio_Sicredi_APIECOMM>(driver);
    case TRUDaTipoCobranca::cobCaixaEconomica: return par<TBoletoW_Caixa, TRetornoEnvio_Caixa>(driver);
    case TRUDaTipoCobranca::cobBancoDoBrasilWS: return par<TBoletoW_BancoBrasil, TRetornoEnvio_BancoBrasil>(driver);
    case TRUDaTipoCobranca::cobPenseBankAPI: return par<TBoletoW_PenseBank_API, TRetornoEnvio_PenseBank_API>(driver);
    case TRUDaTipoCobranca::cobBancoDoBrasilAPI:
      return par<TBoletoW_BancoBrasil_API, TRetornoEnvio_BancoBrasil_API>(driver);
    default: break;
  }
  // A collection type without a case gets the plain base writer and a null leitor, so callers must
  // test leitor before using it.
  Par p;
  p.escritor = std::make_unique<TBoletoWSClass>(driver);
  return p;
}

}  // namespace boleto::ws

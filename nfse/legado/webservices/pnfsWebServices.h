#pragma once
// The web-service set of the older generation's component: one object per provider
// operation, created with the component, and one method per business operation. A method
// sets its operation's inputs, runs it, raises its message when it fails (the component's
// exception, unless the log handler takes it: then the method goes on), and for a lot
// sending chains the follow-up queries the provider needs. Waits go through the
// component's wait (Aguardar), which the caller can set; they block the calling thread.
#include <string>

#include "nfse/legado/componente/pnfsRUDaNFSe.h"
#include "nfse/legado/webservices/pnfsNFSeCancelarNFSe.h"
#include "nfse/legado/webservices/pnfsNFSeConsultarSituacaoLoteRPS.h"
#include "nfse/legado/webservices/pnfsNFSeConsultarURL.h"
#include "nfse/legado/webservices/pnfsNFSeEnviarLoteRPS.h"

namespace nfse::legado {

class TWebServicesNFSe : public TWebServices {
 public:
  explicit TWebServicesNFSe(TRUDaNFSe& componente);

  // The operation objects: their results stay readable until their next call.
  TNFSeGerarLoteRPS GerarLoteRPS;
  TNFSeEnviarLoteRPS EnviarLoteRPS;
  TNFSeTesteEnvioLoteRPS TesteEnvioLoteRPS;
  TNFSeConsultarSituacaoLoteRPS ConsSitLoteRPS;
  TNFSeCancelarNFSe CancNFSe;
  TNFSeConsultarURL ConsURL;

  bool GeraLote(const std::string& lote, int qMaxRps, bool sincrono) override;
  bool Envia(const std::string& lote) override;
  bool EnviaSincrono(const std::string& lote) override;
  bool Gera(int rps, int lote) override;
  bool TestaEnvio(const std::string& lote) override;
  bool ConsultaSituacao(const std::string& protocolo, const std::string& numLote) override;
  bool ConsultaURL(const std::string& cnpjPrestador, const std::string& imPrestador, const std::string& numeroNFSe,
                   const std::string& codigoTribMun) override;
  bool ConsultaLoteRps(const std::string& numLote, const std::string& protocolo) override;
  bool ConsultaNFSeporRps(const std::string& numero, const std::string& serie, const std::string& tipo,
                          const std::string& numLote, int codMunicipioTOM) override;
  bool ConsultaNFSe(const rtl::DateTime& dataInicial, const rtl::DateTime& dataFinal, const std::string& numeroNFSe,
                    int pagina, const std::string& cnpjTomador, const std::string& imTomador,
                    const std::string& nomeInter, const std::string& cnpjInter, const std::string& imInter,
                    const std::string& serie, const std::string& numeroLote) override;
  bool CancelaNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe,
                   const std::string& motivoCancelamento, const std::string& numLote,
                   const std::string& codigoVerificacao, const std::string& serieNFSe, const std::string& numeroRps,
                   const std::string& serieRps, double valorNFSe) override;
  bool SubstituiNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe,
                     const std::string& motivoCancelamento) override;

 private:
  // The operation's message raised when it failed; its result passed on.
  bool Reportar(bool ok, const std::string& msg);
  // The operations this build does not hold refuse, saying so.
  bool NaoDisponivel(const std::string& operacao);
  // After a lot sending: the situation query the provider's version needs, and whether
  // the lot query would follow.
  bool ConsultarAposEnvio(bool ok, const std::string& protocolo, const std::string& lote, bool teste);
  TRUDaNFSe& comp_;
};

}  // namespace nfse::legado

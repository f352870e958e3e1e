/*
 * Runs the business operations by copying the caller's arguments into an operation object,
 * executing it and passing the outcome through Reportar, which hands a failure's message to the
 * component. Both lot sendings then go through ConsultarAposEnvio, which picks the follow-ups by
 * provider and layout version. Operations with no object here are refused. The objects are members
 * reused by successive calls, so a sending also leaves its protocol and lot number in
 * ConsSitLoteRPS.
 */
#include "nfse/legado/webservices/pnfsWebServices.h"

#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {

// comp_ is declared last and so initialised last: the operations must be built from the parameter
// c, not from comp_.
TWebServicesNFSe::TWebServicesNFSe(TRUDaNFSe& c)
    : GerarLoteRPS(c), EnviarLoteRPS(c), TesteEnvioLoteRPS(c), ConsSitLoteRPS(c), CancNFSe(c), ConsURL(c), comp_(c) {}

// msg is a reference to the operation's own Msg, so its text is read here, after Executar has run,
// although C++ leaves the order of a call's arguments open.
bool TWebServicesNFSe::Reportar(bool ok, const std::string& msg) {
  if (!ok) comp_.GerarException(msg);
  return ok;
}

bool TWebServicesNFSe::NaoDisponivel(const std::string& operacao) {
  comp_.GerarException("A operação [" + operacao + "] não está disponível para o componente nesta versão");
  return false;
}

bool TWebServicesNFSe::GeraLote(const std::string& lote, int qMaxRps, bool sincrono) {
  GerarLoteRPS.NumeroLote = lote;
  GerarLoteRPS.qMaxRps = qMaxRps;
  GerarLoteRPS.Sincrono = sincrono;
  return Reportar(GerarLoteRPS.Executar(), GerarLoteRPS.Msg);
}

bool TWebServicesNFSe::ConsultarAposEnvio(bool ok, const std::string& protocolo, const std::string& lote,
                                          bool teste) {
  // Set before the early return, so the situation query's inputs are filled even when the sending
  // failed or the automatic query is switched off.
  ConsSitLoteRPS.Protocolo = protocolo;
  ConsSitLoteRPS.NumeroLote = lote;
  if (!comp_.Configuracoes().Geral().ConsultaLoteAposEnvio || !ok) return ok;
  const TnfseProvedor p = comp_.Configuracoes().Geral().Provedor();
  const TVersaoNFSe versao = ProvedorToVersaoNFSe(p);
  // A test skips the situation query for proGoverna alone, a real sending for five providers. With
  // proIPM a real sending skips it and, being in the next list too, ends with true.
  const bool semSituacao = teste ? p == proGoverna : ProvedorEm(p, {proIssDSF, proGoverna, proSMARAPD, proIPM, proSiat});
  // The result is dropped on purpose of the flow: unless GerarException throws, a failed situation
  // query does not change what is returned below.
  if (versao == ve100 && !semSituacao) Reportar(ConsSitLoteRPS.Executar(), ConsSitLoteRPS.Msg);
  // The providers whose receipt is the last word.
  const bool semLote = teste ? ProvedorEm(p, {proEL, proInfisc, proGoverna, proInfiscv11})
                             : ProvedorEm(p, {proInfisc, proGoverna, proInfiscv11, proIPM, proGiap});
  if (semLote) return true;
  return NaoDisponivel("Consultar Lote");
}

bool TWebServicesNFSe::Envia(const std::string& lote) {
  // Refused before any input is set, so nothing is sent; this is why proEL appears only in the
  // test list of ConsultarAposEnvio.
  if (comp_.Configuracoes().Geral().Provedor() == proEL) return NaoDisponivel("Abrir Sessão");
  EnviarLoteRPS.NumeroLote = lote;
  EnviarLoteRPS.qMaxRps = 50;
  const bool ok = Reportar(EnviarLoteRPS.Executar(), EnviarLoteRPS.Msg);
  // Protocolo is read only now because it comes from the run just made.
  return ConsultarAposEnvio(ok, EnviarLoteRPS.Protocolo, EnviarLoteRPS.NumeroLote, false);
}

bool TWebServicesNFSe::TestaEnvio(const std::string& lote) {
  TesteEnvioLoteRPS.NumeroLote = lote;
  const bool ok = Reportar(TesteEnvioLoteRPS.Executar(), TesteEnvioLoteRPS.Msg);
  return ConsultarAposEnvio(ok, TesteEnvioLoteRPS.Protocolo, TesteEnvioLoteRPS.NumeroLote, true);
}

bool TWebServicesNFSe::ConsultaSituacao(const std::string& protocolo, const std::string& numLote) {
  ConsSitLoteRPS.Protocolo = protocolo;
  ConsSitLoteRPS.NumeroLote = numLote;
  return Reportar(ConsSitLoteRPS.Executar(), ConsSitLoteRPS.Msg);
}

bool TWebServicesNFSe::CancelaNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe,
                                   const std::string& motivoCancelamento, const std::string& numLote,
                                   const std::string& codigoVerificacao, const std::string& serieNFSe,
                                   const std::string& numeroRps, const std::string& serieRps, double valorNFSe) {
  CancNFSe.CodigoCancelamento = codigoCancelamento;
  CancNFSe.NumeroNFSe = numeroNFSe;
  CancNFSe.MotivoCancelamento = motivoCancelamento;
  CancNFSe.NumeroLote = numLote;
  CancNFSe.CodigoVerificacao = codigoVerificacao;
  CancNFSe.SerieNFSe = serieNFSe;
  CancNFSe.NumeroRps = numeroRps;
  CancNFSe.SerieRps = serieRps;
  CancNFSe.ValorNFSe = valorNFSe;
  const bool ok = Reportar(CancNFSe.Executar(), CancNFSe.Msg);
  const TnfseProvedor p = comp_.Configuracoes().Geral().Provedor();
  // The providers whose answer to the cancellation is the last word.
  if (ProvedorEm(p, {proISSNet, proEL, proCONAM, proABase, proSMARAPD, proIPM, proCenti, proAssessorPublico, proSigIss}))
    return ok;
  // By here the cancellation has already run, so a false from this refusal or the one at the end
  // concerns the follow-up query, not the cancellation.
  if (p == proSystemPro) return NaoDisponivel("Consultar NFSe");
  if (ProvedorEm(p, {proWebISSv2, proEgoverneISS, proInfisc, proInfiscv11, proSafeWeb, proTiplanv2, proTcheInfov2, proGiap,
             proAEG}))
    return true;
  // The query by RPS is reached only with notes loaded; for a provider in none of the lists, a
  // count of 0 ends with true.
  if (comp_.NotasFiscais().Count() == 0) return true;
  return NaoDisponivel("Consultar NFSe por RPS");
}

bool TWebServicesNFSe::SubstituiNFSe(const std::string&, const std::string&, const std::string&) {
  // Tested first, so an empty set reports the missing RPS rather than the unavailable operation.
  if (comp_.NotasFiscais().Count() == 0) {
    comp_.GerarException("ERRO: Nenhum RPS adicionado ao Lote");
    return false;
  }
  return NaoDisponivel("Substituir NFSe");
}

bool TWebServicesNFSe::EnviaSincrono(const std::string&) { return NaoDisponivel("Enviar Lote - Síncrono"); }
bool TWebServicesNFSe::Gera(int, int) { return NaoDisponivel("Gerar"); }
bool TWebServicesNFSe::ConsultaURL(const std::string& cnpjPrestador, const std::string& imPrestador,
                                   const std::string& numeroNFSe, const std::string& codigoTribMun) {
  ConsURL.CNPJPrestador = cnpjPrestador;
  ConsURL.IMPrestador = imPrestador;
  ConsURL.NumeroNFSe = numeroNFSe;
  ConsURL.CodigoTribMun = codigoTribMun;
  return Reportar(ConsURL.Executar(), ConsURL.Msg);
}
bool TWebServicesNFSe::ConsultaLoteRps(const std::string&, const std::string&) {
  return NaoDisponivel("Consultar Lote");
}
bool TWebServicesNFSe::ConsultaNFSeporRps(const std::string&, const std::string&, const std::string&,
                                          const std::string&, int) {
  return NaoDisponivel("Consultar NFS-e por RPS");
}
bool TWebServicesNFSe::ConsultaNFSe(const rtl::DateTime&, const rtl::DateTime&, const std::string&, int,
                                    const std::string&, const std::string&, const std::string&, const std::string&,
                                    const std::string&, const std::string&, const std::string&) {
  return NaoDisponivel("Consultar NFS-e");
}

}  // namespace nfse::legado

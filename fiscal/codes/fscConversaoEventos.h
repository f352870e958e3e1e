#pragma once
// Event types of every fiscal document family, the per-family registry of text-to-event
// converters, event author codes and the distribution service's summary and schema codes.
#include "fiscal/codes/fscConversao.h"

namespace fiscal {

enum TfscTpEvento : std::uint8_t {
  teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao, teManifDestCiencia,
  teManifDestDesconhecimento, teManifDestOperNaoRealizada, teEncerramento, teEPEC,
  teInclusaoCondutor, teMultiModal, teRegistroPassagem, teRegistroPassagemBRId, teEPECNFe,
  teRegistroCTe, teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID, teCTeCancelado,
  teMDFeCancelado, teVistoriaSuframa, tePedProrrog1, tePedProrrog2, teCanPedProrrog1,
  teCanPedProrrog2, teEventoFiscoPP1, teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2,
  teRegistroPassagemNFe, teConfInternalizacao, teCTeAutorizado, teMDFeAutorizado,
  tePrestDesacordo, teGTV, teMDFeAutorizado2, teNaoEmbarque, teMDFeCancelado2,
  teMDFeAutorizadoComCTe, teRegPasNfeProMDFe, teRegPasNfeProMDFeCte, teRegPasAutMDFeComCte,
  teCancelamentoMDFeAutComCTe, teAverbacaoExportacao, teAutCteComplementar,
  teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC,
  teLiberacaoPrazoCanc, teAutorizadoRedespacho, teautorizadoRedespIntermed,
  teAutorizadoSubcontratacao, teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona,
  teComprEntrega, teCancComprEntrega, teInclusaoDFe, teAutorizadoSubstituicao,
  teAutorizadoAjuste, teLiberacaoPrazoCancelado, tePagamentoOperacao, teExcessoBagagem,
  teEncerramentoFisco, teComprEntregaNFe, teCancComprEntregaNFe, teAtorInteressadoNFe,
  teComprEntregaCTe, teCancComprEntregaCTe, teConfirmaServMDFe, teAlteracaoPagtoServMDFe,
  teCancPrestDesacordo, teInsucessoEntregaCTe, teCancInsucessoEntregaCTe
};

enum TfscTipoAutor : std::uint8_t {
  taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros
};
enum TSituacaoDFe : std::uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum TpcteModal : std::uint8_t {
  mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal
};
enum TSchemaDFe : std::uint8_t {
  schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS,
  schprocEventoCTe, schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe,
  schprocEventoBPe, schprocGTVe
};

// A family's text-to-event converter.
using TStrToTpEvento = TfscTpEvento (*)(bool& ok, std::string_view s);
struct TStrToTpEventoDFe {
  TStrToTpEvento StrToTpEventoMethod;
  std::string NomeDFe;  // upper case
};

// Text at the position of the ordinal; empty when outside the list.
std::string ValorIndexadoToStr(int valor, std::span<const std::string_view> textos);
std::string TpEventoToStr(TfscTpEvento v);
std::string TpEventoToNome(TfscTpEvento v);

// The first registration of a kind (compared in upper case) stays in force.
void RegistrarStrToTpEvento(TStrToTpEvento conversor, std::string_view nomeDFe);
// teNaoMapeado with ok false when no converter is registered for the kind.
TfscTpEvento StrToTpEventoPorDFe(bool& ok, std::string_view s, std::string_view nomeDFe);
std::size_t QuantidadeConversoresTpEvento();

std::string TipoAutorToStr(TfscTipoAutor v);
TfscTipoAutor StrToTipoAutor(bool& ok, std::string_view s);
TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view s);
TpcteModal StrToModal(bool& ok, std::string_view s);
// Raises ERUDaException for a text that names no schema.
TSchemaDFe StrToSchemaDFe(std::string_view s);

}  // namespace fiscal

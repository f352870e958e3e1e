/*
 * Turns manifest events into XML and back. `GerarXML` writes the first event of the list: the
 * common header, the block for its type and, when one is prepared, the signature. The readers go
 * the other way: XML from a file or string passes through `TRetEventoMDFe` and is appended as a
 * new event, while INI text is handed to `LerEventoMDFeIni`. The type in `tpEvento` steers the
 * work, choosing the descriptions, the schema, the file name and the block written.
 */
#include "fiscal/mdfe/EventoMDFe.h"

#include <fstream>
#include <sstream>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/mdfe/MDFeIni.h"
#include "fiscal/mdfe/MDFeW.h"
#include "fiscal/mdfe/RetEventoMDFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal::mdfe {

// An explicit code wins; otherwise the first two digits of the access key are used, so a key
// starting with 35 gives 35. A key that is too short or doesn't start with a number gives 0.
int TInfEvento::COrgao() const {
  if (cOrgao != 0) return cOrgao;
  const auto v = chMDFe.size() >= 2 ? LerInteiro(chMDFe.substr(0, 2)) : std::nullopt;
  return static_cast<int>(v.value_or(0));
}

std::string TInfEvento::TipoEvento() const { return TpEventoToStr(tpEvento); }

// This text is written to the XML as `descEvento`, so its spelling without accents is part of the
// message; the wording for display is in `DescricaoTipoEvento`. A type not listed gives an empty
// string.
std::string TInfEvento::DescEvento() const {
  switch (tpEvento) {
    case teCCe: return "Carta de Correcao";
    case teCancelamento: return "Cancelamento";
    case teManifDestConfirmacao: return "Confirmacao da Operacao";
    case teManifDestCiencia: return "Ciencia da Operacao";
    case teManifDestDesconhecimento: return "Desconhecimento da Operacao";
    case teManifDestOperNaoRealizada: return "Operacao nao Realizada";
    case teEncerramento: return "Encerramento";
    case teEPEC: return "EPEC";
    case teInclusaoCondutor: return "Inclusao Condutor";
    case teMultiModal: return "Registro Multimodal";
    case teRegistroPassagem: return "Registro de Passagem";
    case teRegistroPassagemBRId: return "Registro de Passagem BRId";
    case teEPECNFe: return "EPEC";
    case teRegistroCTe: return "CT-e Autorizado para NF-e";
    case teRegistroPassagemNFeCancelado: return "Registro de Passagem para NF-e Cancelado";
    case teRegistroPassagemNFeRFID: return "Registro de Passagem para NF-e RFID";
    case teCTeCancelado: return "CT-e Cancelado";
    case teMDFeCancelado: return "MDF-e Cancelado";
    case teVistoriaSuframa: return "Vistoria SUFRAMA";
    case teConfInternalizacao: return "Confirmacao de Internalizacao da Mercadoria na SUFRAMA";
    case teCTeAutorizado: return "CT-e Autorizado";
    case teMDFeAutorizado: return "MDF-e Autorizado";
    case teMDFeAutorizado2: return "MDF-e Autorizado";
    case teMDFeCancelado2: return "MDF-e Cancelado";
    case teInclusaoDFe: return "Inclusao DF-e";
    case tePagamentoOperacao: return "Pagamento Operacao MDF-e";
    case teEncerramentoFisco: return "Encerramento Fisco";
    case teConfirmaServMDFe: return "Confirmacao Servico Transporte";
    case teAlteracaoPagtoServMDFe: return "Alteracao Pagamento Servico MDFe";
    default: return "";
  }
}

std::string TInfEvento::DescricaoTipoEvento(TfscTpEvento tipo) {
  switch (tipo) {
    case teCCe: return "CARTA DE CORREÇÃO ELETRÔNICA";
    case teCancelamento: return "CANCELAMENTO DO MDF-e";
    case teManifDestConfirmacao: return "CONFIRMAÇÃO DA OPERAÇÃO";
    case teManifDestCiencia: return "CIÊNCIA DA OPERAÇÃO";
    case teManifDestDesconhecimento: return "DESCONHECIMENTO DA OPERAÇÃO";
    case teManifDestOperNaoRealizada: return "OPERAÇÃO NÃO REALIZADA";
    case teEncerramento: return "ENCERRAMENTO";
    case teEPEC: case teEPECNFe: return "EPEC";
    case teInclusaoCondutor: return "INCLUSAO CONDUTOR";
    case teMultiModal: return "REGISTRO MULTIMODAL";
    case teRegistroPassagem: return "REGISTRO DE PASSAGEM";
    case teRegistroPassagemBRId: return "REGISTRO DE PASSAGEM BRId";
    case teInclusaoDFe: return "INCLUSAO DF-e";
    case teEncerramentoFisco: return "ENCERRAMENTO FISCO";
    // Types without a display text borrow the one from `DescEvento` through a temporary event:
    // `teCTeCancelado` gives "CT-e Cancelado". Only when that is empty too does the fallback text
    // appear.
    default: {
      TInfEvento e;
      e.tpEvento = tipo;
      const std::string d = e.DescEvento();
      return d.empty() ? "Não Definido" : d;
    }
  }
}

// Covers the same seven types that `GerarXML` has a block for; a new event type needs an entry in
// both.
TSchemaMDFe SchemaDoEvento(TfscTpEvento tipo) {
  switch (tipo) {
    case teCancelamento: return schevCancMDFe;
    case teEncerramento: return schevEncMDFe;
    case teInclusaoCondutor: return schevIncCondutorMDFe;
    case teInclusaoDFe: return schevInclusaoDFeMDFe;
    case tePagamentoOperacao: return schevPagtoOperMDFe;
    case teConfirmaServMDFe: return schevConfirmaServMDFe;
    case teAlteracaoPagtoServMDFe: return schevAlteracaoPagtoServMDFe;
    default: return schErro;
  }
}

// The name is built from the digits of the first event's key. With an empty list only the suffix
// remains, for example `-can-eve.xml`; a type outside these four throws.
std::string TEventoMDFe::ObterNomeArquivo(TfscTpEvento tipo) const {
  const std::string chave = Evento.empty() ? "" : SomenteNumeros(Evento[0].InfEvento.chMDFe);
  switch (tipo) {
    case teCancelamento: return chave + "-can-eve.xml";
    case teEncerramento: return chave + "-ped-eve.xml";
    case teInclusaoCondutor:
    case teInclusaoDFe: return chave + "-inc-eve.xml";
    default: throw EventoException("Obter nome do arquivo de Evento não Implementado!");
  }
}

// Problems with the content are collected as alerts and the XML is still written to the end, so
// false means a complete text with alerts. Exceptions are kept for input from which no event can
// be built. Further events in the list are not written.
bool TEventoMDFe::GerarXML() {
  TGerador& g = Gerador;
  g.ListaDeAlertas.clear();
  g.ArquivoFormatoXML.clear();
  if (Evento.empty()) throw EventoException("Nenhum evento informado");
  TInfEventoCollectionItem& item = Evento[0];
  TInfEvento& e = item.InfEvento;
  // Checked before anything is written, because the block for this type takes `infPag[0]` without
  // looking.
  if (e.tpEvento == teAlteracaoPagtoServMDFe && e.detEvento.infPag.empty())
    throw EventoException("O evento de alteração do pagamento do serviço exige um pagamento (infPag)");

  g.wGrupo("eventoMDFe xmlns=\"" + std::string(kNamespaceMDFe) + "\" versao=\"" + Versao + "\"");
  const std::string chave = SomenteNumeros(e.chMDFe);
  // With sequence 1 the parts add up to 2 for the prefix, 6 for the type, 44 for the key and 2 for
  // the sequence: 54, the shortest length that raises no alert below.
  e.Id = "ID" + e.TipoEvento() + chave + IntToStrZeros(e.nSeqEvento, e.nSeqEvento < 99 ? 2 : 3);
  g.wGrupo("infEvento Id=\"" + e.Id + "\"");
  if (e.Id.size() < 54) g.wAlerta("EP04", "ID", "", "ID de Evento inválido");
  g.wCampo(tcInt, "EP05", "cOrgao", 1, 2, 1, std::int64_t{e.COrgao()});
  g.wCampo(tcStr, "EP06", "tpAmb", 1, 1, 1, TipoAmbienteToStr(e.tpAmb), "Identificação do Ambiente");
  std::string autor = SomenteNumeros(e.CNPJCPF);
  // In series 910 to 969 of the key, fourteen digits are taken as a CPF padded with three zeros.
  // Dropping them turns 00012345678909 into 12345678909, and the length then selects the CPF
  // element. In other series the fourteen digits stay a CNPJ.
  if (autor.size() == 14) {
    const int serie = SerieDaChave(chave);
    if (serie >= 910 && serie <= 969) autor = autor.substr(3);
  }
  if (autor.size() == 11) {
    g.wCampo(tcStr, "EP07", "CPF", 11, 11, 1, autor, "CPF");
    if (!CPFValido(autor)) g.wAlerta("HP11", "CPF", "CPF", "Conteúdo inválido");
  } else if (autor.size() == 14) {
    g.wCampo(tcStr, "EP07", "CNPJ", 14, 14, 1, autor, "CNPJ(MF)");
    if (!CNPJValido(autor)) g.wAlerta("HP10", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
  }
  g.wCampo(tcStr, "EP08", "chMDFe", 44, 44, 1, e.chMDFe, "Chave do DFe");
  if (!ValidarChaveAcesso(chave)) g.wAlerta("EP08", "chMDFe", "Chave do DFe", "Chave de MDFe inválida");
  std::string dh = DataHoraSemFuso(e.dhEvento);
  // Layout 3.00 adds the UTC offset of the authority's state at the event's date. Nineteen
  // characters of date and time plus six such as -03:00 fill the field's limit of 25.
  if (Versao == "3.00") dh += FusoHorarioDaUF(SiglaUFDoCodigo(e.COrgao()), e.dhEvento);
  g.wCampo(tcStr, "EP09", "dhEvento", 1, 25, 1, dh);
  g.wCampo(tcInt, "EP10", "tpEvento", 6, 6, 1, e.TipoEvento());
  g.wCampo(tcInt, "EP11", "nSeqEvento", 1, 3, 1, std::int64_t{e.nSeqEvento});

  g.wGrupo("detEvento versaoEvento=\"" + Versao + "\"");
  const TDetEvento& d = e.detEvento;
  const std::string desc = e.DescEvento();
  const int tam = static_cast<int>(desc.size());
  // Opens the group but doesn't close it: each case writes its own fields and then the closing
  // tag. A null `idProt` leaves out the protocol number, as the inclusion of a driver does.
  auto cabecalho = [&](const char* grupo, const char* idDesc, const char* idProt) {
    g.wGrupo(grupo);
    g.wCampo(tcStr, idDesc, "descEvento", 5, tam, 1, desc);
    if (idProt) g.wCampo(tcStr, idProt, "nProt", 15, 15, 1, d.nProt);
  };
  switch (e.tpEvento) {
    case teCancelamento:
      cabecalho("evCancMDFe", "EP02", "EP03");
      g.wCampo(tcStr, "EP04", "xJust", 15, 255, 1, d.xJust);
      g.wGrupo("/evCancMDFe");
      break;
    case teEncerramento:
      cabecalho("evEncMDFe", "EP02", "EP03");
      g.wCampo(tcDat, "EP04", "dtEnc", 10, 10, 1, d.dtEnc);
      g.wCampo(tcInt, "EP05", "cUF", 2, 2, 1, std::int64_t{d.cUF});
      g.wCampo(tcInt, "EP06", "cMun", 7, 7, 1, std::int64_t{d.cMun});
      g.wGrupo("/evEncMDFe");
      break;
    case teInclusaoCondutor:
      cabecalho("evIncCondutorMDFe", "EP02", nullptr);
      g.wGrupo("condutor");
      g.wCampo(tcStr, "EP04", "xNome", 1, 60, 1, d.xNome);
      g.wCampo(tcStr, "EP05", "CPF", 11, 11, 1, d.CPF);
      g.wGrupo("/condutor");
      g.wGrupo("/evIncCondutorMDFe");
      break;
    case teInclusaoDFe:
      cabecalho("evIncDFeMDFe", "HP02", "HP03");
      g.wCampo(tcInt, "HP04", "cMunCarrega", 7, 7, 1, std::int64_t{d.cMunCarrega});
      g.wCampo(tcStr, "HP05", "xMunCarrega", 2, 60, 1, d.xMunCarrega);
      // One `infDoc` group per document, in list order; an empty list writes none.
      for (const auto& doc : d.infDoc) {
        g.wGrupo("infDoc");
        g.wCampo(tcInt, "HP07", "cMunDescarga", 7, 7, 1, std::int64_t{doc.cMunDescarga});
        g.wCampo(tcStr, "HP08", "xMunDescarga", 2, 60, 1, doc.xMunDescarga);
        g.wCampo(tcStr, "HP09", "chNFe", 44, 44, 1, doc.chNFe);
        g.wGrupo("/infDoc");
      }
      g.wGrupo("/evIncDFeMDFe");
      break;
    case tePagamentoOperacao:
      cabecalho("evPagtoOperMDFe", "HP02", "HP03");
      g.wGrupo("infViagens");
      g.wCampo(tcInt, "HP05", "qtdViagens", 5, 5, 1, std::int64_t{d.infViagens.qtdViagens});
      g.wCampo(tcInt, "HP06", "nroViagem", 5, 5, 1, std::int64_t{d.infViagens.nroViagem});
      g.wGrupo("/infViagens");
      for (const auto& p : d.infPag) GerarGrupoInfPag(g, p, false);
      g.wGrupo("/evPagtoOperMDFe");
      break;
    case teConfirmaServMDFe:
      cabecalho("evConfirmaServMDFe", "HP02", "HP03");
      g.wGrupo("/evConfirmaServMDFe");
      break;
    case teAlteracaoPagtoServMDFe:
      cabecalho("evAlteracaoPagtoServMDFe", "HP02", "HP03");
      // Takes only the first payment, whereas the payment operation above writes them all. The
      // check at the top guarantees that it exists.
      GerarGrupoInfPag(g, d.infPag[0], false);
      g.wGrupo("/evAlteracaoPagtoServMDFe");
      break;
    default: break;
  }
  g.wGrupo("/detEvento");
  g.wGrupo("/infEvento");
  // A signature is written only once its reference URI is set. It goes after `infEvento`, inside
  // the root element, and takes over the indentation setting so that both parts are formatted
  // alike.
  if (!item.signature.URI.empty()) {
    item.signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
    item.signature.GerarXML();
    g.wTexto(item.signature.Gerador.ArquivoFormatoXML);
  }
  g.wGrupo("/eventoMDFe");
  return g.ListaDeAlertas.empty();
}

// A file that can't be opened throws, while one that opens but can't be parsed returns false;
// callers have to handle both.
bool TEventoMDFe::LerXML(const std::string& caminhoArquivo) {
  std::ifstream f(caminhoArquivo, std::ios::binary);
  if (!f) throw EventoException("Arquivo: " + caminhoArquivo + " não encontrado.");
  std::stringstream ss;
  ss << f.rdbuf();
  return LerXMLFromString(SemMarcaDeOrdem(ss.str()));
}

// Each successful call appends an event and leaves earlier ones in place. As `GerarXML` uses the
// first, the list has to be emptied before reading an event meant to be written.
bool TEventoMDFe::LerXMLFromString(const std::string& xml) {
  TRetEventoMDFe ret;
  ret.Leitor.Arquivo = xml;
  // An answer that cannot be read adds nothing: half an event would be sent or printed
  // as if it were whole.
  if (!ret.LerXml()) return false;
  TInfEventoCollectionItem& item = Evento.New();
  TInfEvento& e = item.InfEvento;
  e = ret.InfEvento;
  // Stores the resolved code, so an event read without one carries the code from its key from here
  // on.
  e.cOrgao = ret.InfEvento.COrgao();
  item.signature.Assign(ret.signature);
  // Only the first return is kept, since an event has room for one.
  if (!ret.retEvento.empty()) item.RetInfEvento = ret.retEvento[0];
  return true;
}

// The result carries no information: it is true whenever `LerEventoMDFeIni` returns without
// throwing.
bool TEventoMDFe::LerFromIni(const std::string& iniOuArquivo) {
  LerEventoMDFeIni(iniOuArquivo, *this);
  return true;
}

}  // namespace fiscal::mdfe

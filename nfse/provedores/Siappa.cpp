// Siappa (a layout of its own): SOAP 1.1 services in the namespace "issqnwebev3v2" whose
// every issue, query and cancellation carries the company's login, password and access
// token; a token asked for with the login; one RPS element per note in a synchronous lot,
// the query of one note by number and month, cancellation.
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDe2;
using fiscal::tcStr;

// "DD/MM/YYYY HH:NN:SS" (the seconds optional); null when it is no date.
rtl::DateTime DataHoraSiappa(const std::string& t) {
  // DataDiaMesAno reads the day part first. The clock part needs at least 16 characters, the
  // length of "DD/MM/YYYY HH:NN", and a colon at index 13. Failing that, the date goes back as it
  // was parsed, with no time put in.
  rtl::DateTime d = xml::DataDiaMesAno(t);
  if (d.isNull() || t.size() < 16 || t[13] != ':') return d;
  // The fields sit at fixed positions: "05/03/2024 14:07:09" gives 14 from index 11, 7 from index
  // 14 and 9 from index 17. A text of 16 to 18 characters gets 0 seconds.
  d.time = {std::atoi(t.substr(11, 2).c_str()), std::atoi(t.substr(14, 2).c_str()),
            t.size() >= 19 ? std::atoi(t.substr(17, 2).c_str()) : 0, 0};
  return d;
}

// Builds one element of the token, query and cancellation messages. Only the value is escaped, so
// the name must already be a valid tag. An empty value still yields the pair of tags, not an
// omitted element.
std::string El(const std::string& nome, const std::string& valor) {
  return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
}

// Writes one note as a single Sdt_ws_001_in_gera_nfse_token group, credentials included.
// GerarMsgDadosEmitir sends that text unchanged, so whatever the service needs in an issue request
// has to be written here.
class TNFSeW_Siappa : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // CriarGeradorXml sets this after construction and before the writer is handed over. GerarXml
  // only copies it into the last field, so a writer created any other way would carry it empty.
  std::string OpcaoExecucao;

  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text from an earlier run are dropped, so that generating the same note again
    // starts from an empty document.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& t = n.Tomador;
    const auto& v = n.Servico.Valores;
    n.InfID.ID = n.IdentificacaoRps.Numero;
    Gerador.wGrupo("Sdt_ws_001_in_gera_nfse_token");
    Campo("ws_001_in_prest_insc_seq", 1, 8, 1, Usuario);
    Campo("ws_001_in_prest_cnpj", 14, 14, 1, Digitos(n.Prestador.IdentificacaoPrestador.CpfCnpj));
    Campo("ws_001_in_prest_ws_senha", 1, 20, 1, Senha);
    Campo("ws_001_in_prest_ws_token", 1, 20, 1, ChaveAutoriz);
    const std::string doc = Digitos(t.IdentificacaoTomador.CpfCnpj);
    // The kind of taker is judged by the count of digits alone, punctuation already removed: a CPF
    // of 11 digits gives "F", a CNPJ of 14 gives "J".
    Campo("ws_001_in_tom_nat", 1, 1, 1, doc.size() <= 11 ? "F" : "J");
    Campo("ws_001_in_tom_cpf_cnpj", 11, 14, 1, doc);
    Campo("ws_001_in_tom_nome_rso", 1, 50, 1, t.RazaoSocial);
    Campo("ws_001_in_tom_end_log_tip", 1, 3, 1, t.Endereco.TipoLogradouro);
    Campo("ws_001_in_tom_end_log_des", 1, 50, 1, t.Endereco.Endereco);
    Campo("ws_001_in_tom_end_nro", 1, 5, 1, t.Endereco.Numero);
    Campo("ws_001_in_tom_end_compl", 1, 20, 1, t.Endereco.Complemento);
    Campo("ws_001_in_tom_end_bairro", 1, 20, 1, t.Endereco.Bairro);
    Campo("ws_001_in_tom_end_cidade", 1, 50, 1, t.Endereco.xMunicipio);
    Campo("ws_001_in_tom_end_uf", 2, 2, 1, t.Endereco.UF);
    Campo("ws_001_in_tom_end_cep", 8, 8, 1, t.Endereco.CEP);
    Campo("ws_001_in_tom_e_mail", 1, 100, 0, t.Contato.Email);
    Campo("ws_001_in_nfse_cod_atividade", 1, 4, 1, n.Servico.ItemListaServico);
    // The short description is required, so a fixed text pointing to the detailed one stands in
    // when the note has none. The reader puts NFS_E_DES_RES back into this same OutrasInformacoes.
    Campo("ws_001_in_nfse_desc_resumida", 1, 100, 1,
          n.OutrasInformacoes.empty() ? std::string("VIDE DESCRICAO DETALHADA") : n.OutrasInformacoes);
    Campo("ws_001_in_nfse_desc_detalhada", 1, 1000, 1, n.Servico.Discriminacao);
    wValor(tcDe2, "#1", "ws_001_in_nfse_valor_bruto", 1, 18, 1, v.ValorServicos);
    wValor(tcDe2, "#1", "ws_001_in_nfse_valor_deducoes", 1, 18, 0, v.ValorDeducoes);
    // Compares the municipality codes of taker and provider. Equal codes give "S" here and a zero
    // rate two lines below, whatever v.Aliquota holds; different codes give "N" and the note's own
    // rate. Both fields must keep using this one flag so that they agree.
    const bool local = t.Endereco.CodigoMunicipio == n.Prestador.Endereco.CodigoMunicipio;
    Campo("ws_001_in_nfse_local_retencao", 1, 1, 1, local ? "S" : "N");
    wValor(tcDe2, "#1", "ws_001_in_nfse_aliquota_aplicada", 1, 8, 0, local ? Decimal() : v.Aliquota);
    Campo("ws_001_in_nfse_opcao_envio_e_mail", 1, 1, 1, t.Contato.Email.empty() ? "N" : "S");
    Campo("ws_001_in_opcao_execucao", 1, 1, 1, OpcaoExecucao);
    Gerador.wGrupo("/Sdt_ws_001_in_gera_nfse_token");
    return true;
  }

 private:
  // Shortens the text fields: the type and the "#1" identifier are fixed, and the three numbers
  // are minimum length, maximum length and occurrences, in that order. Amounts go through wValor
  // instead, with two decimals.
  void Campo(std::string_view tag, int min, int max, int ocorrencias, const std::string& valor) {
    Gerador.wCampo(tcStr, "#1", tag, min, max, ocorrencias, valor);
  }
};

// Reads an issued note back into NFSe. It expects the service's full note, with its header and its
// details record, and not the group that TNFSeW_Siappa writes.
class TNFSeR_Siappa : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // Blank text and a document without a root raise an exception, while an RPS just returns false.
  // Callers must therefore tell "not readable here" from "broken input".
  bool LerXml() override {
    Configuracao();
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    // The kind is decided by a plain text search before any parsing: NFS_E_XML found anywhere in
    // the normalised text makes it a note, and everything else counts as an RPS.
    tpXML = Arquivo.find("NFS_E_XML") != std::string::npos ? txmlNFSe : txmlRPS;
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    // An RPS of this layout is not read back.
    if (tpXML != txmlNFSe) return false;
    LerXmlNfse(raiz);
    return true;
  }

 private:
  // Both the header and the Reg_NFS_E record inside Detalhes_NFS_e must be there before a field is
  // touched, so a note is never half filled from one of them.
  void LerXmlNfse(const _xmlNode* raiz) {
    const auto* cab = xml::Filho(raiz, "cabecalho");
    const auto* reg = xml::Filho(xml::Filho(raiz, "Detalhes_NFS_e"), "Reg_NFS_E");
    if (!cab || !reg) return;
    auto& n = *NFSe;
    n.Prestador.IdentificacaoPrestador.CpfCnpj = xml::Texto(cab, "Cab_CNPJ");
    // The record's registration time serves as both the issue date and the period of the note.
    n.DataEmissao = n.Competencia = DataHoraSiappa(xml::Texto(reg, "NFS_E_DATA_HORA_CAD"));
    n.Numero = xml::Texto(reg, "NFS_E_NRO");
    n.SeriePrestacao = xml::Texto(reg, "NFS_E_SERIE");
    n.CodigoVerificacao = xml::Texto(reg, "NFS_E_COD_VALIDACAO");
    // Only an exact "C" marks the note cancelled; another letter or a missing status reads as
    // normal.
    n.SituacaoNfse = xml::Texto(reg, "NFS_E_STATUS") == "C" ? snCancelado : snNormal;
    auto& t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(reg, "NFS_E_TOM_CPF_CNPJ");
    t.RazaoSocial = xml::Texto(reg, "NFS_E_TOM_NOME_RSO");
    t.Endereco.TipoLogradouro = xml::Texto(reg, "NFS_E_TOM_END_TLG");
    t.Endereco.Endereco = xml::Texto(reg, "NFS_E_TOM_END_LOG");
    t.Endereco.Numero = xml::Texto(reg, "NFS_E_TOM_END_NRO");
    t.Endereco.Complemento = xml::Texto(reg, "NFS_E_TOM_END_COM");
    t.Endereco.Bairro = xml::Texto(reg, "NFS_E_TOM_END_BAI");
    t.Endereco.CEP = xml::Texto(reg, "NFS_E_TOM_END_CEP");
    t.Endereco.xMunicipio = xml::Texto(reg, "NFS_E_TOM_END_CID");
    t.Endereco.UF = xml::Texto(reg, "NFS_E_TOM_END_UF");
    t.Endereco.xPais = xml::Texto(reg, "NFS_E_TOM_PAIS_NOM");
    n.Servico.Discriminacao = ComQuebrasDeLinha(xml::Texto(reg, "NFS_E_DES_DET"));
    auto& v = n.Servico.Valores;
    v.ValorServicos = xml::Valor(reg, "NFS_E_VLR_BRUTO");
    v.ValorIss = xml::Valor(reg, "NFS_E_VLR_ISSQN");
    v.BaseCalculo = xml::Valor(reg, "NFS_E_VLR_BASE_CALC");
    v.Aliquota = xml::Valor(reg, "NFS_E_ALQ_APL");
    n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(reg, "NFS_E_DES_RES"));
    // The net value is the gross one, with ValorIss not taken off. The total subtracts the
    // discounts held by the note, which this method does not read from the record.
    v.ValorLiquidoNfse = v.ValorServicos;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    LerCampoLink();
  }

};

// Ties the generic SOAP 1.1 client to this service. The constructor fills the operations table,
// and two hooks clean each answer and register the token as a secret.
class TRUDaNFSeXWebserviceSiappa : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceSiappa(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    // Each pair joins the operation's key in Operacoes to the service's name. "Cancelar", for
    // example, gets the element ws_cancela_nfse_token.Execute and the answer
    // ws_cancela_nfse_token.ExecuteResponse. The namespace is declared in the element's own text,
    // so its children need no prefix.
    for (const auto& [nome, servico] :
         {std::pair{"GerarToken", "ws_gera_token"}, std::pair{"RecepcionarSincrono", "ws_gera_nfse_token"},
          std::pair{"ConsultarNFSe", "ws_consulta_nfse_token"}, std::pair{"Cancelar", "ws_cancela_nfse_token"}}) {
      auto& op = Operacoes[nome];
      op.elemento = std::string(servico) + ".Execute xmlns=\"issqnwebev3v2\"";
      op.respostas = {std::string(servico) + ".ExecuteResponse"};
    }
  }
  // The base class treats the answer first, then the blanks between tags go, and the line breaks
  // last. The TratarRetorno methods of the provider parse the result.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(TirarEspacosEntreTags(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }

 protected:
  // The token the service hands over is masked in every saved file from its answer on.
  void GuardarSegredosDoRetorno(const std::string& retorno) override {
    // Just the token request answers with a new secret. The tag must stay the same as the one
    // TratarRetornoGerarToken reads, or the token would go unregistered. A blank one is not
    // registered.
    if (metodo_ != tmGerarToken) return;
    const std::string t = rtl::Trim(SepararConteudoTag(retorno, "Ws_000_out_token"));
    if (!t.empty()) owner_.AcrescentarSegredo(t);
  }
};

// Prepares each request and reads each answer. The Preparar methods stop at the first missing
// datum, and the TratarRetorno methods set Sucesso last, once no error is recorded. A new token is
// handed out in r.Token, while query and cancellation take theirs from Emitente.WSChaveAutoriz;
// nothing in this class copies one to the other.
class TRUDaNFSeProviderSiappa : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    // The base configuration runs first, so that the settings below override its defaults and are
    // not overwritten by them.
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meLoteSincrono;
    g.Autenticacao.RequerLogin = g.Autenticacao.RequerChaveAutorizacao = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarNfse = s.CancelarNfse = s.GerarToken = true;
    ConfigSchemas().Validar = false;
  }
  // "T" in the test environment, "D" in production.
  std::string DadosOpcExecucao() { return Owner().Configuracoes().WebServices().AmbienteCodigo() == 2 ? "T" : "D"; }

 protected:
  // The writer gets the environment letter from the same DadosOpcExecucao the other requests use,
  // so issue, token, query and cancellation all address the same environment.
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    auto w = std::make_unique<TNFSeW_Siappa>(*this);
    w->OpcaoExecucao = DadosOpcExecucao();
    return w;
  }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Siappa>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceSiappa>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // The writer's group is already the element the service takes, so the RPS passes through
  // unaltered.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  // Line breaks left in the RPS text travel as character references.
  std::string TrocarQuebraDeLinha(const std::string& texto, const std::string&) override {
    // The order matters. CRLF is reduced first, so that it makes one break and not two; lone CRs
    // follow; then each LF becomes a reference. The last step repairs references whose ampersand
    // was escaped: "A\r\nB&amp;#10;C" ends as "A&#10;B&#10;C". Blank text is returned untouched.
    if (rtl::Trim(texto).empty()) return texto;
    std::string t = texto;
    TrocarTodas(t, "\r\n", "\n");
    TrocarTodas(t, "\r", "\n");
    TrocarTodas(t, "\n", "&#10;");
    TrocarTodas(t, "&amp;#10;", "&#10;");
    return t;
  }
  // There is no lot wrapper: the message is the RPS group itself, without a lot number or a count.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override { r.ArquivoEnvio = p.Xml; }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto* raiz = Raiz(r, r.ArquivoRetorno);
    if (!raiz) return;
    // This adds nothing when the output element is missing, which is why the check for it follows
    // separately. The note's data is copied before the errors are tested, so a refused issue still
    // returns whatever the service sent.
    LerMensagensErro(raiz, r, "Sdt_ws_001_out_gera_nfse_token", "ws_001");
    const auto* out = xml::Filho(raiz, "Sdt_ws_001_out_gera_nfse_token");
    if (!out) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.NumeroNota = xml::Texto(out, "ws_001_out_nfse_numero");
    r.Data = DataHoraSiappa(xml::Texto(out, "ws_001_out_nfse_data_hora"));
    r.CodigoVerificacao = xml::Texto(out, "ws_001_out_nfse_cod_validacao");
    r.Link = xml::Texto(out, "ws_001_out_nfse_url_emissao");
    if (r.Erros.Count() > 0) return;
    // Having no error is not enough: success also needs the status "S" and a note number.
    if (xml::Texto(out, "ws_001_out_status_retorno") != "S" || r.NumeroNota.empty())
      return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = true;
  }

  void PrepararGerarToken(TNFSeGerarTokenResponse& r) override {
    // Token and expiry are emptied before the login check, so a request that fails early cannot
    // leave an older token in the response.
    r.Token.clear();
    r.DataExpiracao = {};
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    if (!Login(r)) return;
    // These elements are sent side by side without an enclosing group, and their prefix starts
    // with a capital "Ws_000", unlike the "ws_" of the other requests. It carries no token, since
    // it asks for one.
    r.ArquivoEnvio = El("Ws_000_in_prest_insc_seq", e.WSUser) + El("Ws_000_in_prest_cnpj", Digitos(e.CNPJ)) +
                     El("Ws_000_in_prest_ws_senha", e.WSSenha) + El("Ws_000_in_opc_execucao", DadosOpcExecucao());
  }
  void TratarRetornoGerarToken(TNFSeGerarTokenResponse& r) override {
    // The answer is wrapped so that ws_gera_token.ExecuteResponse becomes a child of the root,
    // where the calls below look for it. An empty answer is passed on unwrapped; inside the
    // wrapper it would no longer be blank and X201 would not be reported.
    const auto* raiz = Raiz(r, r.ArquivoRetorno.empty() ? "" : "<retorno>" + r.ArquivoRetorno + "</retorno>");
    if (!raiz) return;
    LerMensagensErro(raiz, r, "ws_gera_token.ExecuteResponse", "Ws_000");
    const auto* resp = xml::Filho(raiz, "ws_gera_token.ExecuteResponse");
    if (!resp) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    if (r.Erros.Count() > 0) return;
    r.Token = xml::Texto(resp, "Ws_000_out_token");
    r.DataExpiracao = DataHoraSiappa(xml::Texto(resp, "Ws_000_out_data_expiracao"));
    if (r.Token.empty()) return Erro(r, "X213", "Não foi retornado nenhum Token.");
    r.Sucesso = true;
  }

  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    // The checks run in order and the first failure ends the method, so one error is reported at a
    // time and ArquivoEnvio is not built. DataInicial is needed because Identificacao takes the
    // note's year and month from it.
    if (i.DataInicial.isNull()) return Erro(r, "X115", "Data Inicial não informada.");
    if (i.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.CodServ.empty()) return Erro(r, "X123", "Código do Serviço não informado.");
    if (i.CodVerificacao.empty()) return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    if (!Login(r)) return;
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = "<Sdt_ws_003_in_cons_nfse_token>" + Identificacao("ws_003", i.DataInicial.date) +
                     El("ws_003_in_nfse_numero", i.NumeroIniNFSe) + El("ws_003_in_nfse_cod_especie", "10") +
                     El("ws_003_in_nfse_cod_atividade", i.CodServ) + El("ws_003_in_nfse_cod_validacao", i.CodVerificacao) +
                     El("ws_003_in_nfse_opcao_envio_e_mail", "N") + El("ws_003_in_opcao_execucao", DadosOpcExecucao()) +
                     "</Sdt_ws_003_in_cons_nfse_token>";
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto* raiz = Raiz(r, r.ArquivoRetorno);
    if (!raiz) return;
    LerMensagensErro(raiz, r, "Sdt_ws_003_out_cons_nfse_token", "ws_003");
    // An answer without the expected element is reported as a connection error, distinct from X203
    // below, which means the element came but held no note number.
    if (!xml::Filho(raiz, "Sdt_ws_003_out_cons_nfse_token"))
      return Erro(r, "X999", "Erro de Conexão: Webservice não retornou informações");
    // Walks all the root's children, since more than one output element may come. Text nodes and
    // other elements are skipped, as are outputs without a number. With several notes, r keeps the
    // number, date and link of the last.
    for (const xmlNode* out = raiz->children; out; out = out->next) {
      if (out->type != XML_ELEMENT_NODE || fiscal::NomeLocal(out) != "Sdt_ws_003_out_cons_nfse_token") continue;
      const std::string numero = xml::Texto(out, "ws_003_out_nfse_numero");
      if (numero.empty()) continue;
      auto* nota = CarregarXmlNfse(Owner().NotasFiscais().FindByNFSe(numero), fiscal::XmlDe(out));
      r.NumeroNota = numero;
      r.Data = DataHoraSiappa(xml::Texto(out, "ws_003_out_nfse_data_hora"));
      r.Link = xml::Texto(out, "ws_003_out_nfse_url_emissao");
      TrocarTodas(r.Link, "&amp;", "&");
      auto& n = nota->NFSe;
      // What the note's XML already supplied wins; the query's own fields only fill the blanks.
      if (n.Numero.empty()) n.Numero = numero;
      if (n.Link.empty()) n.Link = r.Link;
      if (n.CodigoVerificacao.empty()) n.CodigoVerificacao = xml::Texto(out, "ws_003_out_nfse_cod_validacao");
      const bool cancelada = xml::Texto(out, "ws_003_out_msg_retorno").find("nfs-e de teste está cancelada") !=
                             std::string::npos;
      n.StatusRps = cancelada ? srCancelado : srNormal;
      n.SituacaoNfse = cancelada ? snCancelado : snNormal;
    }
    // Tested after the loop, so notes found are loaded even when the answer also carries an error
    // and Sucesso stays unset.
    if (r.Erros.Count() > 0) return;
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = true;
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    // The issue date is required for the same reason as in the query: the service identifies the
    // note by its year and month together with its number, activity code and validation code.
    if (i.DataEmissaoNFSe.isNull()) return Erro(r, "X122", "Data Emissão da NFSe não informada.");
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.CodServ.empty()) return Erro(r, "X123", "Código do Serviço não informado.");
    if (i.CodVerificacao.empty()) return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    if (!Login(r)) return;
    r.ArquivoEnvio = "<Sdt_ws_002_in_canc_nfse_token>" + Identificacao("ws_002", i.DataEmissaoNFSe.date) +
                     El("ws_002_in_nfse_numero", i.NumeroNFSe) + El("ws_002_in_nfse_cod_especie", "10") +
                     El("ws_002_in_nfse_cod_atividade", i.CodServ) + El("ws_002_in_nfse_cod_validacao", i.CodVerificacao) +
                     El("ws_002_in_opcao_execucao", DadosOpcExecucao()) + "</Sdt_ws_002_in_canc_nfse_token>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto* raiz = Raiz(r, r.ArquivoRetorno);
    if (!raiz) return;
    LerMensagensErro(raiz, r, "Sdt_ws_002_out_canc_nfse_token", "ws_002");
    const auto* out = xml::Filho(raiz, "Sdt_ws_002_out_canc_nfse_token");
    if (!out) return Erro(r, "X999", "Erro de Conexão: Webservice não retornou informações");
    // Stored before the error check, so the service's wording is kept for a refused cancellation
    // too.
    r.RetCancelamento.MsgCanc = xml::Texto(out, "ws_002_out_msg_retorno");
    if (r.Erros.Count() > 0) return;
    if (xml::Texto(out, "ws_002_out_status_retorno") != "S")
      return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
    // The time is this machine's clock at the moment the answer is handled, not a value read from
    // the service.
    r.RetCancelamento.DataHora = rtl::DateTime::now();
    r.Sucesso = true;
  }

 private:
  // The login every request but the token's carries; X119 or X120 when it lacks.
  bool Login(TNFSeWebserviceResponse& r) {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    // At most one of the two errors is added. The result depends on the whole error list, so an
    // error recorded in r earlier also makes it false.
    if (e.WSUser.empty()) Erro(r, "X119", "Emitente.WSUser não informado.");
    else if (e.WSSenha.empty()) Erro(r, "X120", "Emitente.WSSenha não informada.");
    return r.Erros.Count() == 0;
  }
  // The company's login, password and token, and the note's year and month.
  std::string Identificacao(const std::string& p, const rtl::Date& data) {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    // Two digits and the terminator: month 3 becomes "03", while the year goes unpadded. The
    // callers have already refused a null date.
    char mes[3];
    std::snprintf(mes, sizeof mes, "%02d", data.month);
    // The prefix p picks the service's field names: "ws_003" gives ws_003_in_prest_insc_seq for
    // the query, and "ws_002" the same field for the cancellation.
    return El(p + "_in_prest_insc_seq", e.WSUser) + El(p + "_in_prest_cnpj", Digitos(e.CNPJ)) +
           El(p + "_in_prest_ws_senha", e.WSSenha) + El(p + "_in_prest_ws_token", e.WSChaveAutoriz) +
           El(p + "_in_nfse_ano", std::to_string(data.year)) + El(p + "_in_nfse_mes", mes);
  }
  // The answer parsed; an empty one is X201.
  const _xmlNode* Raiz(TNFSeWebserviceResponse& r, const std::string& texto) {
    if (rtl::Trim(texto).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    // The document is kept in doc_ because callers go on using the node returned. The next call
    // replaces it, so nodes from an earlier answer must not be held across calls.
    doc_ = std::make_unique<fiscal::TDocumentoXml>(texto);
    return doc_->Raiz();
  }
  // A status "N" (the token's answer without status: none when it holds a token) is an error.
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& elemento,
                               const std::string& p) {
    for (const xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != elemento) continue;
      // The token answer has no status, so its token stands in for one: a filled Ws_000_out_token
      // differs from "N" and passes, while an empty one falls to "N" and is recorded with the
      // service's code and message. A status other than "N" passes here, and the issue and
      // cancellation callers then insist on "S".
      std::string status = xml::Texto(c, p + "_out_status_retorno");
      if (status.empty()) status = xml::Texto(c, p + "_out_token");
      if (status.empty()) status = "N";
      if (status == "N") r.Erro(xml::Texto(c, p + "_out_codigo_retorno"), xml::Texto(c, p + "_out_msg_retorno"));
    }
  }

  // Owns the last parsed answer and is shared by all the TratarRetorno methods through Raiz, so
  // one provider object handles one answer at a time.
  std::unique_ptr<fiscal::TDocumentoXml> doc_;
};

}  // namespace

NFSE_PROVEDOR(Siappa) { return RegistrarProvider<TRUDaNFSeProviderSiappa>(proSiappa); }

}  // namespace nfse

/*
 * Reads the XML answers of Caixa's billing service into the return object. LerRetorno works from
 * the outside in: transport failure, return codes and header, then the DADOS group with its
 * control data, receipt, identifiers and, for a query, the full title through lerTitulo. Each
 * level can end the reading with a rejection, so later steps may count on the earlier ones having
 * succeeded. Small helpers turn element text into amounts, dates and lists, giving empty or zero
 * values where the text cannot be used.
 */
#include <strings.h>

#include "boleto/webservice/RUDaBoletoW_Caixa.h"

namespace boleto::ws {
namespace {

// Text that does not parse, including an empty one, becomes zero. The fine and discount readers
// depend on this when they take zero as "not given" and try the percentage.
rtl::Decimal decimal(const std::string& s) { return rtl::Decimal::parsePlain(Trim(s)).value_or(rtl::Decimal()); }

// The child elements of a group with that local name, in order.
std::vector<xmlNode*> filhos(xmlNode* grupo, const char* nome) {
  // A null group gives an empty list, so callers can pass the result of a lookup without testing
  // it.
  std::vector<xmlNode*> r;
  if (!grupo) return r;
  // Walks direct children only, so an element of the same name deeper down is not picked up.
  for (xmlNode* n = grupo->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && strcasecmp(reinterpret_cast<const char*>(n->name), nome) == 0) r.push_back(n);
  return r;
}

std::string conteudo(xmlNode* n) {
  // libxml2 hands over an allocated copy that may be null; it has to be copied into the string
  // before xmlFree releases it.
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return Trim(s);
}

// Reads fourteen digits without separators: 20250314153045 becomes 14 March 2025, 15:30:45.
// Shorter text, or anything but digits in that part, gives an empty date and time; characters
// after the fourteenth are ignored.
rtl::DateTime dataHoraCompacta(const std::string& s) {
  if (s.size() < 14 || !IsInteger(s.substr(0, 14))) return {};
  auto n = [&](std::size_t p, std::size_t l) { return static_cast<int>(StrToIntDef(s.substr(p, l), 0)); };
  return rtl::DateTime{rtl::Date{n(0, 4), n(4, 2), n(6, 2)}, rtl::Time{n(8, 2), n(10, 2), n(12, 2), 0}};
}

// Fills the title from a TITULO element. Optional groups are tested first, so an absent group
// leaves its fields as they were. The barcode and typeable line go to the title alone, not to
// IDBoleto.
void lerTitulo(const TXmlResposta& x, xmlNode* t, TRUDaBoletoTituloRet& r) {
  r.NumeroDocumento = x.Texto("NUMERO_DOCUMENTO", t);
  r.Vencimento = rtl::parseIsoDate(x.Texto("DATA_VENCIMENTO", t));
  r.ValorDocumento = decimal(x.Texto("VALOR", t));
  r.EspecieDoc = x.Texto("TIPO_ESPECIE", t);
  r.Aceite = StringToAceiteTitulo(x.Texto("FLAG_ACEITE", t)).first;
  r.DataDocumento = rtl::parseIsoDate(x.Texto("DATA_EMISSAO", t));
  r.ValorAbatimento = decimal(x.Texto("VALOR_ABATIMENTO", t));
  r.EspecieMod = x.Texto("CODIGO_MOEDA", t);
  r.ValorIOF = decimal(x.Texto("VALOR_IOF", t));
  r.SeuNumero = x.Texto("IDENTIFICACAO_EMPRESA", t);
  r.CodBarras = x.Texto("CODIGO_BARRAS", t);
  r.LinhaDig = x.Texto("LINHA_DIGITAVEL", t);
  r.URL = x.Texto("URL", t);
  if (xmlNode* j = x.Elemento("JUROS_MORA", t)) {
    r.CodigoMoraJuros = StringToCodigoJuros(x.Texto("TIPO", j)).first;
    r.DataMoraJuros = rtl::parseIsoDate(x.Texto("DATA", j));
    // The interest type chooses which element to read, so it must be converted first: a daily
    // value comes from VALOR, every other type from PERCENTUAL.
    r.ValorMoraJuros = decimal(x.Texto(r.CodigoMoraJuros == TRUDaCodigoJuros::cjValorDia ? "VALOR" : "PERCENTUAL", j));
  }
  if (xmlNode* p = x.Elemento("POS_VENCIMENTO", t)) {
    r.CodigoNegativacao = StringToCodigoNegativacao(x.Texto("ACAO", p)).first;
    r.DiasDeProtesto = static_cast<int>(StrToIntDef(x.Texto("NUMERO_DIAS", p), 0));
  }
  // A person has CPF and NOME, a company CNPJ and RAZAO_SOCIAL. Trying the personal elements first
  // lets payer and guarantor share this code.
  auto pessoa = [&](xmlNode* g, std::string& doc, std::string& nome) {
    doc = x.Texto("CPF", g);
    if (doc.empty()) doc = x.Texto("CNPJ", g);
    nome = x.Texto("NOME", g);
    if (nome.empty()) nome = x.Texto("RAZAO_SOCIAL", g);
  };
  if (xmlNode* p = x.Elemento("PAGADOR", t)) {
    pessoa(p, r.Sacado.CNPJCPF, r.Sacado.NomeSacado);
    if (xmlNode* e = x.Elemento("ENDERECO", p)) {
      r.Sacado.Logradouro = x.Texto("LOGRADOURO", e);
      r.Sacado.Bairro = x.Texto("BAIRRO", e);
      r.Sacado.Cidade = x.Texto("CIDADE", e);
      r.Sacado.UF = x.Texto("UF", e);
      r.Sacado.CEP = x.Texto("CEP", e);
    }
  }
  if (xmlNode* a = x.Elemento("SACADOR_AVALISTA", t)) pessoa(a, r.SacadoAvalista.CNPJCPF, r.SacadoAvalista.NomeAvalista);
  if (xmlNode* m = x.Elemento("MULTA", t)) {
    r.DataMulta = rtl::parseIsoDate(x.Texto("DATA", m));
    r.PercentualMulta = decimal(x.Texto("VALOR", m));
    r.CodigoMulta = TRUDaCodigoMulta::cmValorFixo;
    // The amount has priority. With VALOR 0 and PERCENTUAL 2.00 the fine becomes 2.00 with
    // cmPercentual; CodigoMulta is needed to know what the number in PercentualMulta means.
    if (r.PercentualMulta.isZero()) {
      r.PercentualMulta = decimal(x.Texto("PERCENTUAL", m));
      r.CodigoMulta = TRUDaCodigoMulta::cmPercentual;
    }
  }
  const auto descontos = filhos(x.Elemento("DESCONTOS", t), "DESCONTO");
  // The title has room for two discounts, so the first goes to DataDesconto and ValorDesconto, the
  // second to the fields ending in 2, and further ones are ignored.
  for (std::size_t i = 0; i < descontos.size() && i < 2; ++i) {
    rtl::Decimal v = decimal(x.Texto("VALOR", descontos[i]));
    r.CodigoDesconto = TRUDaCodigoDesconto::cdValorFixo;
    if (v.isZero()) {
      v = decimal(x.Texto("PERCENTUAL", descontos[i]));
      r.CodigoDesconto = TRUDaCodigoDesconto::cdPercentual;
    }
    const rtl::Date d = rtl::parseIsoDate(x.Texto("DATA", descontos[i]));
    if (i == 0) r.DataDesconto = d, r.ValorDesconto = v;
    else r.DataDesconto2 = d, r.ValorDesconto2 = v;
  }
  if (xmlNode* f = x.Elemento("FICHA_COMPENSACAO", t))
    for (xmlNode* m : filhos(x.Elemento("MENSAGENS", f), "MENSAGEM")) r.Mensagem.push_back(conteudo(m));
  if (xmlNode* rp = x.Elemento("RECIBO_PAGADOR", t)) {
    const auto m = filhos(x.Elemento("MENSAGENS", rp), "MENSAGEM");
    // The payer's receipt messages land in the three instruction fields in document order; a
    // fourth is dropped, and with fewer the remaining fields are not touched.
    std::string* destino[] = {&r.Instrucao1, &r.Instrucao2, &r.Instrucao3};
    for (std::size_t i = 0; i < m.size() && i < 3; ++i) *destino[i] = conteudo(m[i]);
  }
  if (xmlNode* p = x.Elemento("PAGAMENTO", t)) {
    r.QtdePagamentoParcial = static_cast<int>(StrToIntDef(x.Texto("QUANTIDADE_PERMITIDA", p), 0));
    r.TipoPagamento = StringToTipoPagamento(x.Texto("TIPO", p)).first;
    r.ValorMinPagamento = decimal(x.Texto("VALOR_MINIMO", p));
    r.ValorMaxPagamento = decimal(x.Texto("VALOR_MAXIMO", p));
    r.PercentualMinPagamento = decimal(x.Texto("PERCENTUAL_MINIMO", p));
    r.PercentualMaxPagamento = decimal(x.Texto("PERCENTUAL_MAXIMO", p));
  }
}

}  // namespace

// Unlike the JSON readers of the other banks, this returns false for a refusal by the bank as well
// as for a failed reading; true means that no step rejected the answer.
bool TRetornoEnvio_Caixa::LerRetorno(TRUDaBoletoRetornoWS& r) {
  // Set before parsing, so that a failed answer still carries its status and the request that
  // caused it.
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  r.Header.Operacao = Operacao();
  try {
    const TXmlResposta x(MapearEntidades(RetWS));
    // Either sign is enough: a failure found in the document, or a status outside 200 to 202. In
    // the second case falha may be empty when it is passed on.
    if (const std::string falha = x.Falha(); !falha.empty() || HTTPResultCode < 200 || HTTPResultCode > 202) {
      RejeitarFalha(r, falha);
      return false;
    }
    r.CodRetorno = x.Texto("COD_RETORNO");
    r.OriRetorno = x.Texto("ORIGEM_RETORNO");
    r.MsgRetorno = x.Texto("MSG_RETORNO");
    if (xmlNode* h = x.Elemento("HEADER")) {
      TRUDaBoletoHeader& hd = r.Header;
      hd.Versao = x.Texto("VERSAO", h);
      hd.Autenticacao = x.Texto("AUTENTICACAO", h);
      hd.Usuario_Servico = x.Texto("USUARIO_SERVICO", h);
      hd.Usuario = x.Texto("USUARIO", h);
      // Replaces the operation set at the start with the one named in the answer's header.
      hd.Operacao = StringToOperacao(x.Texto("OPERACAO", h)).first;
      hd.Indice = static_cast<int>(StrToIntDef(x.Texto("INDICE", h), 0));
      hd.Sistema_Origem = x.Texto("SISTEMA_ORIGEM", h);
      hd.Agencia = static_cast<int>(StrToIntDef(x.Texto("UNIDADE", h), 0));
      hd.Id_Origem = x.Texto("IDENTIFICADOR_ORIGEM", h);
      hd.Data_Hora = dataHoraCompacta(x.Texto("DATA_HORA", h));
      hd.Id_Processo = x.Texto("ID_PROCESSO", h);
    }
    xmlNode* dados = x.Elemento("DADOS");
    if (!dados) {
      // A refusal of the bus itself comes with its code and message and no data.
      RejeitarFalha(r, r.MsgRetorno.empty() ? "Resposta sem os dados do banco" : r.MsgRetorno);
      return false;
    }
    TRUDaBoletoDadosRet& d = r.DadosRet;
    d.Excecao = x.Texto("EXCECAO", dados);
    if (xmlNode* c = x.Elemento("CONTROLE_NEGOCIAL", dados)) {
      d.ControleNegocial.OriRetorno = x.Texto("ORIGEM_RETORNO", c);
      d.ControleNegocial.CodRetorno = x.Texto("COD_RETORNO", c);
      d.ControleNegocial.NSU = x.Texto("NSU", c);
      if (xmlNode* m = x.Elemento("MENSAGENS", c)) d.ControleNegocial.Retorno = x.Texto("RETORNO", m);
    }
    if (xmlNode* c = x.Elemento("COMPROVANTE", dados)) {
      d.Comprovante.Data = rtl::parseIsoDate(x.Texto("DATA", c));
      d.Comprovante.Hora = x.Texto("HORA", c);
    }
    // The three operations return the same identifiers under different group names; the first
    // group found is used and the search stops.
    for (const char* grupo : {"INCLUI_BOLETO", "BAIXA_BOLETO", "ALTERA_BOLETO"}) {
      if (xmlNode* g = x.Elemento(grupo, dados)) {
        d.IDBoleto.CodBarras = x.Texto("CODIGO_BARRAS", g);
        d.IDBoleto.LinhaDig = x.Texto("LINHA_DIGITAVEL", g);
        d.IDBoleto.NossoNum = x.Texto("NOSSO_NUMERO", g);
        d.IDBoleto.URL = x.Texto("URL", g);
        break;
      }
    }
    if (xmlNode* c = x.Elemento("CONSULTA_BOLETO", dados))
      if (xmlNode* t = x.Elemento("TITULO", c)) lerTitulo(x, t, d.TituloRet);
    // The bank's business refusal: a return code other than zero, with its message.
    const std::string& codigo = d.ControleNegocial.CodRetorno;
    // Checked as text, so "0", "00" and "000" all mean success and any other character, as in
    // "047", means refusal. An empty code is not a refusal.
    if (!codigo.empty() && codigo.find_first_not_of('0') != std::string::npos) {
      TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
      rej.Codigo = codigo;
      // The control group's own message comes first, with the exception text as a substitute when
      // that is empty.
      rej.Mensagem = !d.ControleNegocial.Retorno.empty() ? d.ControleNegocial.Retorno : d.Excecao;
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    RejeitarFalha(r, e.what());
    return false;
  }
}

}  // namespace boleto::ws

/*
 * Turns payment requests into Integrador command text and reads the answers back into structs. A
 * request's AsXMLString streams its fields through Mensagem, whose constructor opens the frame and
 * whose Fim closes it, so the parameters come out in the order of the chained calls. An answer's
 * setXML resets the struct, keeps the raw text in XML, picks the fields by element name through
 * Leitura and leaves the Integrador's own head to TIntegradorResposta::LerResposta. Two of the
 * answers may also arrive as a bare value without XML, which SemMarcas detects first.
 */
#include "fiscal/sat/RUDaIntegradorPagamento.h"

#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/DocumentoXml.h"
#include "fiscal/xml/fscGerador.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal::sat {
namespace {

// Writes the frame of a validator message: number, component "VFP-e", the method, the
// validator key as its constructor, then the parameters.
class Mensagem {
 public:
  // Leaves Integrador, Componente, Metodo and the second Parametros group open so that Param can
  // append to it; the text is complete only after Fim.
  Mensagem(int identificador, const char* metodo, const std::string& chave) {
    g_.wGrupo("Integrador");
    g_.wGrupo("Identificador");
    g_.wCampo(tcStr, "", "Valor", 1, 99, 1, std::to_string(identificador), "Valor do Identificador");
    g_.wGrupo("/Identificador");
    // The attribute travels inside the group name, while the closing call in Fim names the bare
    // element.
    g_.wGrupo("Componente Nome=\"VFP-e\"");
    g_.wGrupo(std::string("Metodo Nome=\"") + metodo + "\"");
    g_.wGrupo("Construtor");
    g_.wGrupo("Parametros");
    g_.wGrupo("Parametro");
    g_.wCampo(tcStr, "", "Nome", 1, 99, 1, std::string("chaveAcessoValidador"), "Nome do Construtor");
    g_.wCampo(tcStr, "", "Valor", 1, 99, 1, chave, "Valor do Construtor");
    g_.wGrupo("/Parametro");
    g_.wGrupo("/Parametros");
    g_.wGrupo("/Construtor");
    g_.wGrupo("Parametros");
  }
  // The typed adders turn their value into text before Param, so each Valor is written as tcStr,
  // and they return the object for chaining.
  Mensagem& Texto(const char* nome, const std::string& v) { return Param(nome, tcStr, v); }
  Mensagem& Inteiro(const char* nome, int v) { return Param(nome, tcStr, std::to_string(v)); }
  Mensagem& Valor(const char* nome, const rtl::Decimal& v) { return Param(nome, tcStr, v.plain(2)); }
  Mensagem& Logico(const char* nome, bool v) { return Param(nome, tcStr, std::string(v ? "true" : "false")); }
  // Closes the groups in reverse order of opening, without checking what is open, so it must be
  // called once and last.
  std::string Fim() {
    g_.wGrupo("/Parametros");
    g_.wGrupo("/Metodo");
    g_.wGrupo("/Componente");
    g_.wGrupo("/Integrador");
    return g_.ArquivoFormatoXML;
  }

 private:
  Mensagem& Param(const char* nome, TfscTipoCampo tipo, const Variant& v) {
    g_.wGrupo("Parametro");
    g_.wCampo(tcStr, "", "Nome", 1, 99, 1, std::string(nome), "Nome do Parâmetro");
    g_.wCampo(tipo, "", "Valor", 1, 99, 1, v, "Valor do Parâmetro");
    g_.wGrupo("/Parametro");
    return *this;
  }
  TGerador g_;
};

// The first element of the name anywhere in the text (any case), as text.
struct Leitura {
  explicit Leitura(const std::string& xml) { l.Arquivo = xml; }
  std::string Txt(const char* tag) {
    // Each read starts again from the document root, so fields can be read in any order and none
    // depends on where the previous read ended.
    l.Grupo = l.Documento();
    return LerTexto(l.rCampo(tcStr, tag));
  }
  int Int(const char* tag) {
    l.Grupo = l.Documento();
    return static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, tag)));
  }
  rtl::Decimal Dec(const char* tag) {
    l.Grupo = l.Documento();
    return rtl::Decimal::fromDouble(LerDecimal(l.rCampo(tcDe4, tag)));
  }
  TLeitor l;
};

// A plain substring test, not a parse: "12345" gives true, "<retorno>12345</retorno>" gives false.
bool SemMarcas(const std::string& xml) {
  const std::string t = LowerAscii(xml);
  return t.find("retorno") == std::string::npos && t.find("integrador") == std::string::npos;
}

}  // namespace

void TIntegradorResposta::LerResposta(const std::string& xml) {
  Clear();
  TLeitor l;
  l.Arquivo = xml;
  if (!l.rExtrai(1, "Identificador").empty()) Identificador = static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, "Valor")));
  // Both Identificador and IntegradorResposta hold a Valor, so the reader goes back to the root
  // and narrows to the second group before reading that one.
  l.Grupo = l.Documento();
  if (!l.rExtrai(1, "IntegradorResposta").empty()) {
    Codigo = LerTexto(l.rCampo(tcStr, "Codigo"));
    Valor = LerTexto(l.rCampo(tcStr, "Valor"));
  }
}

// Resets exactly the fields that SetXMLString fills; a reset of the whole object would also lose
// the settings that are made once per installation.
void TEnviarPagamento::Clear() {
  Identificador = 0;
  IcmsBase = ValorTotalVenda = {};
  ChaveAcessoValidador.clear();
  ChaveRequisicao.clear();
  Estabelecimento.clear();
  SerialPOS.clear();
  CNPJ.clear();
}

std::string TEnviarPagamento::AsXMLString() const {
  // An empty test key never matches, so without one even an empty validator key gets the normal
  // amount format.
  const bool teste = !ChaveAcessoValidadorTeste.empty() && ChaveAcessoValidador == ChaveAcessoValidadorTeste;
  Mensagem m(Identificador, "EnviarPagamento", ChaveAcessoValidador);
  m.Texto("ChaveRequisicao", ChaveRequisicao)
      .Texto("Estabelecimento", Estabelecimento)
      .Texto("SerialPos", SerialPOS)
      .Texto("Cnpj", CNPJ)
      .Valor("IcmsBase", IcmsBase);
  // The test environment reads the amount in its shortest form with a decimal comma.
  if (teste)
    m.Texto("ValorTotalVenda", ValorTotalVenda.shortest());
  else
    m.Valor("ValorTotalVenda", ValorTotalVenda);
  // The chain resumes on the same message, so ValorTotalVenda keeps its place after IcmsBase in
  // either format.
  return m.Logico("HabilitarMultiplosPagamentos", HabilitarMultiplosPagamentos)
      .Logico("HabilitarControleAntiFraude", HabilitarControleAntiFraude)
      .Texto("CodigoMoeda", CodigoMoeda)
      .Logico("EmitirCupomNFCE", EmitirCupomNFCE)
      .Texto("OrigemPagamento", OrigemPagamento)
      .Fim();
}

// Looks for elements named after the fields, not for the Nome and Valor pairs that AsXMLString
// writes, so the two methods are not a round trip.
void TEnviarPagamento::SetXMLString(const std::string& xml) {
  Clear();
  Leitura r(xml);
  Identificador = r.Int("identificador");
  ChaveAcessoValidador = r.Txt("chaveAcessoValidador");
  ChaveRequisicao = r.Txt("chaveRequisicao");
  Estabelecimento = r.Txt("Estabelecimento");
  CNPJ = r.Txt("CNPJ");
  SerialPOS = r.Txt("SerialPOS");
  IcmsBase = r.Dec("IcmsBase");
  ValorTotalVenda = r.Dec("ValorTotalVenda");
}

std::string TStatusPagamento::AsXMLString() const {
  // The temporary Mensagem lives until the end of the full expression, so the references passed
  // along the chain stay valid until Fim returns its own string.
  return Mensagem(Identificador, "EnviarStatusPagamento", ChaveAcessoValidador)
      .Texto("CodigoAutorizacao", CodigoAutorizacao)
      .Texto("Bin", Bin)
      .Texto("DonoCartao", DonoCartao)
      .Texto("DataExpiracao", DataExpiracao)
      .Texto("InstituicaoFinanceira", InstituicaoFinanceira)
      .Inteiro("Parcelas", Parcelas)
      .Texto("CodigoPagamento", CodigoPagamento)
      .Valor("ValorPagamento", ValorPagamento)
      .Inteiro("idFila", IDFila)
      .Texto("Tipo", Tipo)
      .Inteiro("UltimosQuatroDigitos", UltimosQuatroDigitos)
      .Fim();
}

// Parameter names go out exactly as spelled here, and the spelling differs between messages:
// "cnpj" here, "Cnpj" in EnviarPagamento and "CNPJ" in RespostaFiscal.
std::string TVerificarStatusValidador::AsXMLString() const {
  return Mensagem(Identificador, "VerificarStatusValidador", ChaveAcessoValidador)
      .Inteiro("idFila", IDFila)
      .Texto("cnpj", CNPJ)
      .Fim();
}

std::string TRespostaFiscal::AsXMLString() const {
  return Mensagem(Identificador, "RespostaFiscal", ChaveAcessoValidador)
      .Inteiro("idFila", IDFila)
      .Texto("ChaveAcesso", ChaveAcesso)
      .Texto("Nsu", Nsu)
      .Texto("NumerodeAprovacao", NumerodeAprovacao)
      .Texto("Bandeira", Bandeira)
      .Texto("Adquirente", Adquirente)
      .Texto("CNPJ", CNPJ)
      .Texto("ImpressaoFiscal", ImpressaoFiscal)
      .Texto("NumeroDocumento", NumeroDocumento)
      .Fim();
}

void TRespostaPagamento::setXML(const std::string& xml) {
  *this = {};
  // The struct is already reset here, so xml must not refer to one of its own strings; in return,
  // a field missing from this answer cannot keep a value from the previous one.
  XML = xml;
  Leitura r(xml);
  IDPagamento = r.Int("IDPagamento");
  Mensagem = r.Txt("Mensagem");
  StatusPagamento = r.Txt("StatusPagamento");
  Retorno = r.Txt("retorno");
  IntegradorResposta.LerResposta(xml);
}

void TRespostaStatusPagamento::setXML(const std::string& xml) {
  *this = {};
  XML = xml;
  // A bare answer becomes Retorno as a whole, and IntegradorResposta stays in its cleared state.
  if (SemMarcas(xml)) {
    Retorno = xml;
    return;
  }
  Leitura r(xml);
  Retorno = r.Txt("retorno");
  IntegradorResposta.LerResposta(xml);
}

void TRespostaVerificarStatusValidador::setXML(const std::string& xml) {
  *this = {};
  XML = xml;
  Leitura r(xml);
  CodigoAutorizacao = r.Txt("CodigoAutorizacao");
  Bin = r.Txt("Bin");
  DonoCartao = r.Txt("DonoCartao");
  DataExpiracao = r.Txt("DataExpiracao");
  InstituicaoFinanceira = r.Txt("InstituicaoFinanceira");
  Parcelas = r.Int("Parcelas");
  UltimosQuatroDigitos = r.Int("UltimosQuatroDigitos");
  CodigoPagamento = r.Txt("CodigoPagamento");
  ValorPagamento = r.Dec("ValorPagamento");
  IDFila = r.Int("idFila");
  Tipo = r.Txt("Tipo");
  Retorno = r.Txt("retorno");
  IntegradorResposta.LerResposta(xml);
}

void TRetornoRespostaFiscal::setXML(const std::string& xml) {
  *this = {};
  XML = xml;
  // The bare text is itself the identifier; in the XML form the same identifier is taken from the
  // retorno element.
  if (SemMarcas(xml)) {
    IdRespostaFiscal = xml;
    return;
  }
  Leitura r(xml);
  IdRespostaFiscal = r.Txt("retorno");
  IntegradorResposta.LerResposta(xml);
}

}  // namespace fiscal::sat

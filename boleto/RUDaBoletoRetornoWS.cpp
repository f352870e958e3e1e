/*
 * Resets and copies the data exchanged with the banks' web services and translates enumerations to
 * and from their texts. Copying an answer runs from the outer object down through its nested
 * parts, each with its own Assign, so exceptions made at one level hold for the whole copy. The
 * translations share two templates that scan small constant tables, and the public functions only
 * pick the table. Sending is left to derived classes.
 */
#include "boleto/RUDaBoletoRetornoWS.h"

namespace boleto {

void TRUDaBoletoWSFiltroConsulta::Clear() {
  // Saved first because the next assignment overwrites every field, including ones added to the
  // class later.
  int variacao = carteiraVariacao;
  *this = TRUDaBoletoWSFiltroConsulta{};
  carteiraVariacao = variacao;
}

// Only the key's file name is dropped, even when v is empty; ArquivoPFX and the certificate keep
// their values.
void TRUDaWebService::SetChavePrivada(const std::string& v) {
  chavePrivada_ = v;
  ArquivoKEY.clear();
}

void TRUDaWebService::SetCertificado(const std::string& v) {
  certificado_ = v;
  ArquivoCRT.clear();
}

// The base class cannot send: a driver that does not override this raises the exception on every
// call.
bool TRUDaWebService::Enviar() {
  throw ERUDaBoletoException("Método Enviar não implementado no RUDaBoleto!");
}

// Copies the whole structure and then puts back the target's own CodigoOcorrenciaCartorio, so a
// newly added field is copied without a change here.
void TRUDaBoletoTituloRet::Assign(const TRUDaBoletoTituloRet& o) {
  std::string cartorio = CodigoOcorrenciaCartorio;
  *this = o;
  CodigoOcorrenciaCartorio = cartorio;
}

// Goes member by member so that TituloRet passes through its own Assign; a plain structure copy
// would overwrite CodigoOcorrenciaCartorio. A new field needs its own line here.
void TRUDaBoletoDadosRet::Assign(const TRUDaBoletoDadosRet& o) {
  Excecao = o.Excecao;
  ControleNegocial.Assign(o.ControleNegocial);
  Comprovante.Assign(o.Comprovante);
  IDBoleto.Assign(o.IDBoleto);
  TituloRet.Assign(o.TituloRet);
}

// Fields are listed one by one, so a new one is not copied until it is added here.
void TRUDaBoletoRetornoWS::Assign(const TRUDaBoletoRetornoWS& o) {
  CodRetorno = o.CodRetorno;
  OriRetorno = o.OriRetorno;
  MsgRetorno = o.MsgRetorno;
  HTTPResultCode = o.HTTPResultCode;
  JSON = o.JSON;
  indicadorContinuidade = o.indicadorContinuidade;
  proximoIndice = o.proximoIndice;
  ResultadoIncerto = o.ResultadoIncerto;
  Header.Assign(o.Header);
  DadosRet.Assign(o.DadosRet);
  // Each pass creates an entry in this object's list and fills it from the source. Nothing is
  // removed first: a target with 2 rejections and a source with 3 ends with 5.
  for (const auto& r : o.listaRejeicao_) CriarRejeicaoLista().Assign(*r);
}

namespace {

// One table row; texto points to a string literal, which lives as long as the program.
template <class E>
struct Par {
  E valor;
  const char* texto;
};

template <class E, std::size_t N>
std::pair<E, bool> fromText(const Par<E> (&tabela)[N], const std::string& s) {
  // The first row doubles as the fallback, so reordering a table changes what unknown texts yield:
  // "XYZ" looked up in kOperacao gives tpInclui with false.
  std::pair<E, bool> r{tabela[0].valor, false};
  for (const auto& p : tabela)
    if (SameText(s, p.texto)) r = {p.valor, true};
  return r;
}

// A value missing from the table leaves the text empty, and no error is raised.
template <class E, std::size_t N>
std::string toText(const Par<E> (&tabela)[N], E v) {
  std::string r;
  for (const auto& p : tabela)
    if (p.valor == v) r = p.texto;
  return r;
}

using O = TOperacao;
constexpr Par<O> kOperacao[] = {
    {O::tpInclui, "INCLUI_BOLETO"},     {O::tpAltera, "ALTERA_BOLETO"},
    {O::tpBaixa, "BAIXA_BOLETO"},       {O::tpConsulta, "CONSULTA_BOLETO"},
    {O::tpTicket, "GERA_TICKET"},       {O::tpConsultaDetalhe, "CONSULTA_BOLETO_DETALHE"},
    {O::tpPIXCriar, "PIX_CRIAR"},       {O::tpPIXCancelar, "PIX_CANCELAR"},
    {O::tpPIXConsultar, "PIX_CONSULTAR"}, {O::tpCancelar, "CANCELAR_BOLETO"}};

using J = TRUDaCodigoJuros;
constexpr Par<J> kJuros[] = {{J::cjValorDia, "VALOR_POR_DIA"},
                             {J::cjTaxaMensal, "TAXA_MENSAL"},
                             {J::cjIsento, "ISENTO"},
                             {J::cjValorMensal, "VALOR_MENSAL"},
                             {J::cjTaxaDiaria, "TAXA_DIARIA"}};

using N = TRUDaCodigoNegativacao;
// Read in one direction only, from text to value; the text for cnNaoProtestar is "DEVOLVER".
constexpr Par<N> kNegativacao[] = {{N::cnNenhum, "NENHUM"},
                                   {N::cnProtestarCorrido, "PROTESTAR"},
                                   {N::cnProtestarUteis, "PROTESTAR_UTEIS"},
                                   {N::cnNaoProtestar, "DEVOLVER"},
                                   {N::cnNegativar, "NEGATIVAR"},
                                   {N::cnNaoNegativar, "NAO_NEGATIVAR"}};

using P = TTipo_Pagamento;
constexpr Par<P> kPagamento[] = {
    {P::tpAceita_Qualquer_Valor, "ACEITA_QUALQUER_VALOR"},
    {P::tpAceita_Valores_entre_Minimo_Maximo, "ACEITA_VALORES_ENTRE_MINIMO_MAXIMO"},
    {P::tpNao_Aceita_Valor_Divergente, "NAO_ACEITA_VALOR_DIVERGENTE"},
    {P::tpSomente_Valor_Minimo, "SOMENTE_VALOR_MINIMO"}};

using A = TRUDaAceiteTitulo;
// An unknown or empty text yields atSim with the flag cleared, so the flag must be checked before
// the value is used.
constexpr Par<A> kAceite[] = {{A::atSim, "S"}, {A::atNao, "N"}};

using H = TMetodoHTTP;
// Serves only the conversion to text, so its row order has no effect on results.
constexpr Par<H> kMetodo[] = {
    {H::htPOST, "POST"}, {H::htGET, "GET"}, {H::htPATCH, "PATCH"}, {H::htPUT, "PUT"}, {H::htDELETE, "DELETE"}};

}  // namespace

std::pair<TOperacao, bool> StringToOperacao(const std::string& s) { return fromText(kOperacao, s); }
std::string OperacaoToString(TOperacao v) { return toText(kOperacao, v); }
std::pair<TRUDaCodigoJuros, bool> StringToCodigoJuros(const std::string& s) { return fromText(kJuros, s); }
std::string CodigoJurosToString(TRUDaCodigoJuros v) { return toText(kJuros, v); }
std::pair<TRUDaCodigoNegativacao, bool> StringToCodigoNegativacao(const std::string& s) {
  return fromText(kNegativacao, s);
}
std::pair<TTipo_Pagamento, bool> StringToTipoPagamento(const std::string& s) { return fromText(kPagamento, s); }
std::string TipoPagamentoToString(TTipo_Pagamento v) { return toText(kPagamento, v); }
std::pair<TRUDaAceiteTitulo, bool> StringToAceiteTitulo(const std::string& s) { return fromText(kAceite, s); }
std::string AceiteTituloToString(TRUDaAceiteTitulo v) { return toText(kAceite, v); }
std::string MetodoHTTPToString(TMetodoHTTP v) { return toText(kMetodo, v); }

}  // namespace boleto

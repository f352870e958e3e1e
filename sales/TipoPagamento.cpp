/*
 * Checks, saves, deletes and lists payment types, and holds the fixed texts that their choice
 * columns accept. A save tests the typed values against these same lists, turns them into typed or
 * NULL parameters, writes the row and queues it for the branches before a single commit. A delete
 * follows the same pattern, with the reference check first. The remaining queries feed the edit
 * page with accounts, bank agreements and recent receipt lines, and change nothing.
 */
#include "sales/TipoPagamento.h"

#include <algorithm>

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/text.h"
#include "screens/CadastroPadrao.h"
#include "screens/ExclusaoRegistro.h"
#include "screens/GravacaoRegistro.h"

namespace vendas {

namespace {

// One fiscal means: `texto` is what the type's row stores, `codigo` the payment code it stands for
// in the fiscal document.
struct Meio {
  const char* texto;
  const char* codigo;
};
// The single source for both the choice list and the code lookup, so the two cannot drift apart.
// Rows store the text, not the code: after a changed spelling, rows already saved would map to
// "99" and be refused at their next save. MeioDeCartao compares with two of these texts and must
// change with them.
const Meio kMeios[] = {{"DINHEIRO", "01"},
                       {"CHEQUE", "02"},
                       {"CARTAO DE CREDITO", "03"},
                       {"CARTAO DE DEBITO", "04"},
                       {"CREDITO LOJA", "05"},
                       {"VALE ALIMENTACAO", "10"},
                       {"VALE REFEICAO", "11"},
                       {"VALE PRESENTE", "12"},
                       {"VALE COMBUSTIVEL", "13"},
                       {"DUPLICATA MERCANTIL", "14"},
                       {"BOLETO BANCARIO", "15"},
                       {"DEPOSITO BANCARIO", "16"},
                       {"PAGAMENTO INSTANTANEO", "17"},
                       {"TRANSFERENCIA BANCARIO", "18"},
                       {"PROGRAMA FIDELIDADE", "19"},
                       {"SEM PAGAMENTO", "90"},
                       {"REGIME ESPECIAL", "98"},
                       {"OUTROS", "99"}};

// False for an empty text, and also for signs, spaces and separators, so "-1" and "1,5" both fail.
bool digitos(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }
// Keys start at 1 here: 0, the form's value for none, and negative numbers are stored as NULL.
db::Param chaveOuNulo(std::int64_t k) { return k > 0 ? db::Param(k) : db::Param(nullptr); }
bool naLista(const std::vector<std::string>& l, const std::string& s) {
  return std::find(l.begin(), l.end(), s) != l.end();
}

}  // namespace

// Passed to the delete as the refusal text. The `extern` declaration in the header gives this
// constant external linkage, which a namespace-scope const would otherwise not have.
const char* const kTipoPagamentoEmUso =
    "Ação: Tentativa de excluir o Tipo de Pagamento.\n\nErro: este Tipo de Pagamento não pode ser excluido, pois "
    "existem outros registros relacionados a ele lancados no sistema.\n\nSolução: Verifique o Lancamento de "
    "Recebimento e Lancamento de Compras.\n\nDica: Voce pode marcar este Tipo de Pagamento como Inativo para que ele "
    "não apareca mais nas listas de Tipos de Pagamentos fora daqui, fazendo isso o historico dele sera mantido e "
    "podera ser consultado sempre que quiser.";

const std::vector<std::string>& JanelasTipoPagamento() {
  static const std::vector<std::string> l{"NENHUM", "CONTAS", "CARTAO", "CHEQUE", "BOLETO", "TEF"};
  return l;
}
// Keeps the first letter and lowers the rest: "CARTAO" becomes "Funcao Recebe Cartao". "TEF" is
// left in capitals, and texts shorter than two characters have nothing to lower.
std::string FuncaoRecebe(const std::string& janela) {
  if (janela.size() < 2 || janela == "TEF") return "Funcao Recebe " + janela;
  return "Funcao Recebe " + janela.substr(0, 1) + rtl::LowerCase(janela.substr(1));
}
const std::vector<std::string>& MeiosPgtFiscal() {
  // Built once, on the first call, from the means table and in its order; later calls return the
  // same vector, so references and pointers to it stay valid.
  static const std::vector<std::string> l = [] {
    std::vector<std::string> r;
    for (const auto& m : kMeios) r.push_back(m.texto);
    return r;
  }();
  return l;
}
const std::vector<std::string>& Adquirentes() {
  static const std::vector<std::string> l{"ADIQ",   "Adyen",       "Cielo",    "Elavon", "First Data (Bin)", "GetNet",
                                          "Global Payments", "Listo", "MercadoPago", "Outros", "PagSeguro", "Rede",
                                          "SafraPay", "Stone", "Vero", "Worldpay"};
  return l;
}
const std::vector<std::string>& TefProvedores() {
  static const std::vector<std::string> l{"00 - OPERADOR INFORMA", "CIELO", "DEMO", "GETNET", "ITI", "PIX C6 BANK",
                                          "REDE"};
  return l;
}
const std::vector<std::string>& TefOperacoes() {
  static const std::vector<std::string> l{"00 - OPERADOR INFORMA", "03 - CREDITO", "04 - DEBITO",
                                          "05 - CARTEIRA DIGITAL"};
  return l;
}
const std::vector<std::string>& TefModalidades() {
  static const std::vector<std::string> l{"00 - OPERADOR INFORMA",          "01 - A VISTA",
                                          "02 - PARCELADO PELO EMISSOR",    "04 - PARCELADO PELO ESTABELECIMENTO",
                                          "08 - PRE-DATADO",                "16 - CREDITO EMISSOR"};
  return l;
}
const std::vector<std::string>& TefQtdParcelas() {
  static const std::vector<std::string> l = [] {
    std::vector<std::string> r{"00 - OPERADOR INFORMA", "01 - PARCELA"};
    // Pads to two digits: 2 gives "02 - PARCELAS" and 12 gives "12 - PARCELAS". With the two fixed
    // entries the list has 13 items.
    for (int i = 2; i <= 12; ++i) r.push_back((i < 10 ? "0" : "") + std::to_string(i) + " - PARCELAS");
    return r;
  }();
  return l;
}

// The comparison is exact, including case: "SEM PAGAMENTO" gives "90", while "Dinheiro" falls
// through to "99".
std::string CodigoMeioPgtFiscal(const std::string& meio) {
  for (const auto& m : kMeios)
    if (meio == m.texto) return m.codigo;
  return "99";
}

bool MeioDeCartao(const std::string& meio) { return meio == "CARTAO DE CREDITO" || meio == "CARTAO DE DEBITO"; }

// Only existence matters, so the query stops at the first match and returns a constant instead of
// the row.
bool NomeTipoPagamentoExiste(db::Connection& c, const std::string& nome) {
  return !c.query("SELECT 1 FROM ttipopagamento WHERE Nome = :pN LIMIT 1", {{"pN", nome}}).empty();
}

// Each refusal leaves through `recusada` before any statement has written, so a refused save
// changes no data. The first failed check wins, and its field name tells the page where to put the
// focus.
std::optional<std::int64_t> GravaTipoPagamento(db::Connection& c, const CadastroTipoPagamento& t, std::int64_t controle,
                                               std::optional<RecusaCadastro>& recusa, std::vector<std::string>& tarefas) {
  const bool inserindo = controle == 0;
  const auto recusada = [&](const char* campo, std::string mensagem) -> std::optional<std::int64_t> {
    recusa = RecusaCadastro{campo, std::move(mensagem)};
    return std::nullopt;
  };
  if (t.nome.empty()) return recusada("EditNome", "O Nome tem que ser preenchido.");
  // The lock is taken before the name lookup, so that lookup and the insert fall under the same
  // lock. Being declared before the transaction, it is destroyed after it, and so still stands
  // while the transaction ends.
  acesso::TravaGravacao trava(c, "ttipopagamento", "um tipo de pagamento");
  db::Transaction tr(c);
  if (inserindo && NomeTipoPagamentoExiste(c, t.nome))
    return recusada("EditNome", "Já existe um Tipo de Pagamento com este nome, digite outro.");
  if (!naLista(JanelasTipoPagamento(), t.janela)) return recusada("ComboBoxJanela", "A Janela tem que ser preenchido.");
  if (!naLista(MeiosPgtFiscal(), t.meioPgtFiscal))
    return recusada("ComboBoxMeioPgtFiscal", "O Meio de pagamento fiscal tem que ser preenchido.");
  if (t.pedeDetalha != "SIM" && t.pedeDetalha != "NAO")
    return recusada("ComboBoxPedeDetalha", "Permite alterar data tem que ser preenchido.");
  // A fee, days or copies the column cannot hold are refused by name, never sent to fail.
  std::optional<rtl::Decimal> taxa;
  if (!t.taxaCusto.empty()) {
    taxa = rtl::Decimal::parseDisplay(t.taxaCusto);
    // The last test refuses extra decimals instead of rounding them away: 2.345 rounded to two
    // places is no longer equal to itself, while 2.5 is. An empty fee skips the block and leaves
    // `taxa` unset, which is stored as NULL.
    if (!taxa || taxa->isNegative() || *taxa > *rtl::Decimal::parsePlain("99999999.99") || taxa->round(2) != *taxa)
      return recusada("EditTaxaCusto", "A Taxa Custo (%) tem que ser um numero com até duas casas decimais.");
  }
  // Both day fields share one rule: "007" passes and is stored as 7, "1000" is refused for its
  // length. Since only one to three digits get through, the std::stoll calls below can neither
  // throw nor overflow.
  for (const auto& [texto, campo, nome] :
       {std::tuple{&t.diasPV, "EditDiasPV", "Dias Primeiro Venc"}, {&t.diasDV, "EditDiasDV", "Dias Demais Venc"}})
    if (!texto->empty() && (!digitos(*texto) || texto->size() > 3))
      return recusada(campo, std::string("O campo ") + nome + " tem que ser um numero de 0 a 999.");
  // The length is tested first, so the text comparisons see exactly one character and amount to a
  // digit range: "0" and "x" are refused, "5" passes.
  if (!t.qtdImprimeCupom.empty() && (t.qtdImprimeCupom.size() != 1 || t.qtdImprimeCupom < "1" || t.qtdImprimeCupom > "9"))
    return recusada("EditQtdImprimeCupom", "A Qtd. imp. Cupom tem que ser um numero de 1 a 9.");
  // The TEF choices are optional: an empty text passes and becomes NULL, but any other text must
  // match a list item exactly. The tuples hold pointers to the static lists, so nothing is copied.
  for (const auto& [texto, lista, campo] :
       {std::tuple{&t.tefProvedor, &TefProvedores(), "ComboBoxTefProvedor"},
        {&t.tefOperacao, &TefOperacoes(), "ComboBoxTefOperacao"},
        {&t.tefModalidade, &TefModalidades(), "ComboBoxTefModalidade"},
        {&t.tefQtdParcelas, &TefQtdParcelas(), "ComboBoxTefQtdParcelas"}})
    if (!texto->empty() && !naLista(*lista, *texto)) return recusada(campo, "Escolha um item da lista.");
  // Insert and update share these parameters, so a new column needs an entry here and a place in
  // both statements. An active type is stored as NULL and an inactive one as "N". An acquirer left
  // over from a card means is dropped when the means is no longer a card.
  db::Params p{{"pNome", t.nome},
               {"pJanela", t.janela},
               {"pMeio", t.meioPgtFiscal},
               {"pAdquirente", MeioDeCartao(t.meioPgtFiscal) ? textoOuNulo(t.adquirente) : db::Param(nullptr)},
               {"pSerial", textoOuNulo(t.serialPos)},
               {"pConvenio", chaveOuNulo(t.convenio)},
               {"pCredito", chaveOuNulo(t.contaCredito)},
               {"pDebito", chaveOuNulo(t.contaDebito)},
               {"pCopias", t.qtdImprimeCupom.empty() ? db::Param(nullptr) : db::Param(std::stoll(t.qtdImprimeCupom))},
               {"pTaxa", taxa ? db::Param(taxa->sql()) : db::Param(nullptr)},
               {"pDiasPV", t.diasPV.empty() ? db::Param(nullptr) : db::Param(std::stoll(t.diasPV))},
               {"pDiasDV", t.diasDV.empty() ? db::Param(nullptr) : db::Param(std::stoll(t.diasDV))},
               {"pDetalha", t.pedeDetalha},
               {"pBandeira", textoOuNulo(t.pedeBandeira)},
               {"pProvedor", textoOuNulo(t.tefProvedor)},
               {"pOperacao", textoOuNulo(t.tefOperacao)},
               {"pModalidade", textoOuNulo(t.tefModalidade)},
               {"pParcelas", textoOuNulo(t.tefQtdParcelas)},
               {"pAtivo", t.ativo ? db::Param(nullptr) : db::Param(std::string("N"))}};
  std::int64_t chave = controle;
  if (inserindo) {
    const auto r = c.execute(
        "INSERT INTO ttipopagamento (Nome, Janela, MeioPgtFiscal, Adquirente, SerialPOS, ConvenioBancario, "
        "ContaCredito, ContaDebito, QtdImprimeCupom, TaxaCusto, DiasPV, DiasDV, PedeDetalha, PedeBandeira, "
        "TefProvedor, TefOperacao, TefModalidadeFinan, TefQtdParcelas, Ativo) VALUES (:pNome, :pJanela, :pMeio, "
        ":pAdquirente, :pSerial, :pConvenio, :pCredito, :pDebito, :pCopias, :pTaxa, :pDiasPV, :pDiasDV, :pDetalha, "
        ":pBandeira, :pProvedor, :pOperacao, :pModalidade, :pParcelas, :pAtivo)",
        p);
    // The generated key is needed at once, because the queue entry below names the row by it.
    chave = static_cast<std::int64_t>(r.lastInsertId);
  } else {
    // Added only for the update, since the insert statement has no :pC.
    p.set("pC", controle);
    acesso::ExigeLinhaAlterada(c.execute(
        "UPDATE ttipopagamento SET Nome = :pNome, Janela = :pJanela, MeioPgtFiscal = :pMeio, Adquirente = "
        ":pAdquirente, SerialPOS = :pSerial, ConvenioBancario = :pConvenio, ContaCredito = :pCredito, ContaDebito = "
        ":pDebito, QtdImprimeCupom = :pCopias, TaxaCusto = :pTaxa, DiasPV = :pDiasPV, DiasDV = :pDiasDV, PedeDetalha "
        "= :pDetalha, PedeBandeira = :pBandeira, TefProvedor = :pProvedor, TefOperacao = :pOperacao, "
        "TefModalidadeFinan = :pModalidade, TefQtdParcelas = :pParcelas, Ativo = :pAtivo WHERE Controle = :pC",
        p));
  }
  // Queued before the commit, so the row and its branch entry take effect together or not at all.
  // Insert and update both queue "I"; a delete queues "E". The workers named in `tarefas` must
  // wait until this function has returned, when the entry is committed.
  tarefas = EnfileiraRegistro(c, "ttipopagamento", chave, "I", false);
  tr.commit();
  return chave;
}

// The answer comes from the tables that refer to the key: an empty list means the type is free.
// The delete makes its own check inside its transaction, so an earlier answer from here does not
// replace it.
bool TipoPagamentoEmUso(db::Connection& c, std::int64_t controle) {
  return !acesso::TabelasQueReferem(c, "ttipopagamento", controle).empty();
}

std::vector<std::string> ExcluiTipoPagamento(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  // The refusal must come before the queue entry: when it throws, neither the queueing nor the
  // commit is reached.
  acesso::ApagaSemReferencias(c, "ttipopagamento", controle, kTipoPagamentoEmUso);
  auto tarefas = EnfileiraRegistro(c, "ttipopagamento", controle, "E", false);
  t.commit();
  return tarefas;
}

// Active accounts are those with NULL in `Ativo`, the same convention the payment types use.
db::Result ContasDoTipo(db::Connection& c, const char* tipo) {
  return c.query("SELECT Controle, Nome FROM tcaixaconta WHERE Ativo IS NULL AND Tipo = :pT ORDER BY Nome",
                 {{"pT", std::string(tipo)}});
}

db::Result ConveniosAtivos(db::Connection& c) {
  // Both tables are tested because the main query joins them. The substitute query returns no rows
  // but has the same two columns, so a caller can treat it like an empty list.
  if (!schema::tableExists(c, "tconveniobancario") || !schema::tableExists(c, "tbancos"))
    return c.query("SELECT 0 AS Controle, '' AS Nome FROM DUAL WHERE 1 = 0");
  // CONCAT yields NULL as soon as one argument is NULL, so each part is wrapped in IFNULL;
  // otherwise one missing digit would blank the whole label. The LEFT JOIN keeps agreements whose
  // bank code has no match.
  return c.query(
      "SELECT tconveniobancario.Controle, CONCAT(IFNULL(tbancos.NOME, ''), 'C/C: ', IFNULL(tconveniobancario.Conta, "
      "''), '-', IFNULL(tconveniobancario.ContaDigito, ''), ' Conv: ', IFNULL(tconveniobancario.Convenio, '')) AS "
      "Nome FROM tconveniobancario LEFT JOIN tbancos ON tconveniobancario.Banco = tbancos.CODIGO WHERE "
      "tconveniobancario.Ativo IS NULL ORDER BY tconveniobancario.Convenio");
}

// A sale is matched by number and document together. The LEFT JOINs keep receipt lines without a
// matching sale or customer, with NULL in those columns. "Latest" goes by the highest sale number,
// not by date.
db::Result UsoTipoPagamento(db::Connection& c, std::int64_t controle) {
  return c.query(
      "SELECT 'VENDA' AS Origem, tcli.Nome AS Cliente, trecebimento.Documento, trecebimento.Numero, tvenda.Data, "
      "trecebimento.Valor, trecebimento.TaxaTipoVenda, trecebimento.VlrTaxaTipoVenda, trecebimento.Parcela FROM "
      "trecebimento LEFT JOIN tvenda ON tvenda.Numero = trecebimento.Numero AND tvenda.Documento = "
      "trecebimento.Documento LEFT JOIN tcli ON tvenda.Cliente = tcli.Controle WHERE trecebimento.TipoPagamento = :pC "
      "ORDER BY trecebimento.Numero DESC LIMIT 50",
      {{"pC", controle}});
}

}  // namespace vendas

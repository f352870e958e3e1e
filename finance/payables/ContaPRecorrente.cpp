/*
 * Turns recurring payable templates into the payables of the current period, and checks and stores
 * the templates themselves. GravaContaPRecorrente performs no checks, so ValidaContaPRecorrente
 * has to run before it. The generation reads the active templates, sets aside those
 * RecorrenteVencido reports, takes the due date from VencimentoRecorrente and the note from
 * HistoricoRecorrente, and writes each payable in a transaction of its own. Days, months and years
 * are kept as text, and these functions parse them through numero.
 */
#include "finance/payables/ContaPRecorrente.h"

#include <cctype>

#include "lib/Numeracao.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"

namespace pagar {

namespace {

bool digitos(const std::string& s) {
  if (s.empty()) return false;
  for (const char ch : s)
    if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
  return true;
}
// Answers -1 for anything but one to four digits, so callers can test a range without std::stoi
// throwing: "07" gives 7, while "", "1a" and "12345" give -1.
int numero(const std::string& s) { return digitos(s) && s.size() <= 4 ? std::stoi(s) : -1; }
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

// Ativo is not read and stays true, which fits the generation's query because it selects rows
// where Ativo is null. A column added here must also join that query's select list.
ContaPRecorrente deLinha(const db::Row& l) {
  ContaPRecorrente t;
  t.controle = l["Controle"].asInt();
  t.nome = l["Nome"].asString();
  t.frequencia = l["Frequencia"].asString();
  t.dia = l["Dia"].asString();
  t.duracao = l["Duracao"].asString();
  t.mesAno = l["MesAno"].asString();
  t.valor = l["Valor"].asDecimal();
  t.fornecedor = l["Fornecedor"].asInt();
  t.tipoPagamento = l["TipoPagamento"].asInt();
  return t;
}

}  // namespace

// Stops at the first failing check, so the order decides which message the user sees. The length
// tests come before substr, which throws when its start lies past the end of the text.
std::optional<RecusaRecorrente> ValidaContaPRecorrente(const ContaPRecorrente& t, const rtl::Date& hoje) {
  const auto recusa = [](const char* m, const char* campo) { return RecusaRecorrente{m, campo}; };
  if (t.nome.empty()) return recusa("O Nome tem que ser preenchido.", "EditNome");
  if (t.frequencia != "Mensal" && t.frequencia != "Anual")
    return recusa("A Frequencia tem que ser preenchida.", "CBFrequencia");
  const char* kDia = "Dia inválido, digite entre 1 e 31.";
  if (t.frequencia == "Mensal") {
    const int d = t.dia.size() <= 2 ? numero(t.dia) : -1;
    if (d < 1 || d > 31) return recusa(kDia, "EditDiaVenc");
  } else {
    if (t.dia.size() != 5 || t.dia[2] != '/') return recusa(kDia, "EditDiaVenc");
    const int d = numero(t.dia.substr(0, 2)), m = numero(t.dia.substr(3, 2));
    if (d < 1 || d > 31) return recusa(kDia, "EditDiaVenc");
    if (m < 1 || m > 12) return recusa("Mês inválido, digite entre 1 e 12.", "EditDiaVenc");
    // Leap-year February: 29/02 exists, 31/04 never does.
    if (d > rtl::Date::daysInMonth(2000, m)) return recusa("Dia inválido, o mês informado não tem este dia.", "EditDiaVenc");
  }
  if (t.duracao != "Indeterminada" && t.duracao != "Definida")
    return recusa("A Duração tem que ser preenchida.", "CBDuracao");
  if (t.duracao == "Definida") {
    if (t.frequencia == "Mensal") {
      const bool forma = t.mesAno.size() == 7 && t.mesAno[2] == '/';
      // "12/2026" gives 12 and 2026. "1/2026" has six characters, so forma is false, both numbers
      // become -1 and the month test refuses it.
      const int m = forma ? numero(t.mesAno.substr(0, 2)) : -1, a = forma ? numero(t.mesAno.substr(3, 4)) : -1;
      if (m < 1 || m > 12 || a <= 0 || (t.ativo && a < hoje.year))
        return recusa("Mês/Ano inválido, digite novamente.", "EditMesAno");
    } else {
      const int a = t.mesAno.size() == 4 ? numero(t.mesAno) : -1;
      if (a <= 0 || a < hoje.year) return recusa("Ano inválido, digite novamente.", "EditMesAno");
    }
  }
  if (!t.valor.isPositive())
    return recusa("O Valor tem que ser maior que 0 mesmo que seja um valor medio.", "EditValor");
  if (t.fornecedor == 0) return recusa("O Fornecedor tem que ser preenchido.", "DbFornecedor");
  if (t.tipoPagamento == 0) return recusa("O Tipo de Pagamento tem que ser preenchido.", "DbTipoPagamento");
  return std::nullopt;
}

std::int64_t GravaContaPRecorrente(db::Connection& c, const ContaPRecorrente& t, bool insere) {
  db::Transaction tr(c);
  // Ativo is stored as null for an active template and "N" for an inactive one; the generation
  // selects on that null. MesAno is emptied unless the duration is "Definida", so no stale end
  // date remains.
  db::Params p{{"pNome", t.nome},
               {"pFrequencia", t.frequencia},
               {"pDia", t.dia},
               {"pDuracao", t.duracao},
               {"pMesAno", t.duracao == "Definida" ? textoOuNulo(t.mesAno) : db::Param(nullptr)},
               {"pValor", t.valor.sql()},
               {"pFornecedor", t.fornecedor},
               {"pTipoPagamento", t.tipoPagamento},
               {"pAtivo", t.ativo ? db::Param(nullptr) : db::Param("N")}};
  std::int64_t controle = t.controle;
  if (insere) {
    // A zero key is sent as null so that the database assigns one, which is then read from
    // lastInsertId. A typed key is kept and returned as it is.
    p.set("pControle", t.controle ? db::Param(t.controle) : db::Param(nullptr));
    const auto r = c.execute(
        "INSERT INTO tcontasprecorrente (Controle, Nome, Frequencia, Dia, Duracao, MesAno, Valor, Fornecedor, "
        "TipoPagamento, Ativo) VALUES (:pControle, :pNome, :pFrequencia, :pDia, :pDuracao, :pMesAno, :pValor, "
        ":pFornecedor, :pTipoPagamento, :pAtivo)",
        p);
    if (!t.controle) controle = static_cast<std::int64_t>(r.lastInsertId);
  } else {
    p.set("pControle", t.controle);
    c.execute("UPDATE tcontasprecorrente SET Nome = :pNome, Frequencia = :pFrequencia, Dia = :pDia, Duracao = "
              ":pDuracao, MesAno = :pMesAno, Valor = :pValor, Fornecedor = :pFornecedor, TipoPagamento = "
              ":pTipoPagamento, Ativo = :pAtivo WHERE Controle = :pControle",
              p);
    c.execute("UPDATE tcontasp SET TipoConta = :pT WHERE Recorrente = :pR AND Quitacao IS NULL AND Baixada IS NULL",
              {{"pT", t.tipoPagamento}, {"pR", t.controle}});
  }
  tr.commit();
  return controle;
}

std::string HistoricoRecorrente(const ContaPRecorrente& t) {
  std::string h = "[Recorrente " + t.frequencia + " " + lib::PrimeiraLetraMaiuscula(t.nome) + " com Duração " + t.duracao;
  return t.duracao == "Definida" ? h + " até " + t.mesAno + "]" : h + "]";
}

// The month of the end comes from mesAno for monthly templates but from dia for annual ones:
// "31/03" with "2026" expires from April 2026. The final month itself still counts as running, and
// an end that cannot be read counts as not expired.
bool RecorrenteVencido(const ContaPRecorrente& t, const rtl::Date& hoje) {
  if (t.duracao != "Definida") return false;
  int mes = -1, ano = -1;
  if (t.frequencia == "Mensal" && t.mesAno.size() == 7) {
    mes = numero(t.mesAno.substr(0, 2));
    ano = numero(t.mesAno.substr(3, 4));
  } else if (t.frequencia == "Anual" && t.dia.size() == 5) {
    mes = numero(t.dia.substr(3, 2));
    ano = numero(t.mesAno);
  }
  if (mes < 0 || ano < 0) return false;
  return ano < hoje.year || (ano == hoje.year && mes < hoje.month);
}

rtl::Date VencimentoRecorrente(const ContaPRecorrente& t, const rtl::Date& hoje) {
  if (t.frequencia == "Mensal") {
    const int d = t.dia.size() <= 2 ? numero(t.dia) : -1;
    if (d < 1 || d > 31) return {};
    return {hoje.year, hoje.month, std::min(d, rtl::Date::daysInMonth(hoje.year, hoje.month))};
  }
  if (t.dia.size() != 5) return {};
  int d = numero(t.dia.substr(0, 2));
  const int m = numero(t.dia.substr(3, 2));
  if (m < 1 || m > 12 || d < 1) return {};
  // This must come before the daysInMonth test, which would otherwise turn 29/02 into a null date
  // in a year such as 2026.
  if (m == 2 && d == 29 && !rtl::Date::isLeapYear(hoje.year)) d = 28;
  if (d > rtl::Date::daysInMonth(hoje.year, m)) return {};
  return {hoje.year, m, d};
}

ResultadoGeracao GeraContaPagarRecorrente(db::Connection& c, const rtl::Date& hoje,
                                          const std::function<void(int, int, const std::string&)>& progresso) {
  ResultadoGeracao res;
  const auto modelos = c.query(
      "SELECT Controle, Nome, Frequencia, Dia, Valor, Fornecedor, TipoPagamento, Duracao, MesAno FROM "
      "tcontasprecorrente WHERE Ativo IS NULL ORDER BY Dia, Controle");
  int i = 0;
  for (const auto& linha : modelos) {
    const ContaPRecorrente t = deLinha(linha);
    if (progresso) progresso(++i, static_cast<int>(modelos.size()), t.nome);
    if (RecorrenteVencido(t, hoje)) {
      res.vencidos.push_back(t.nome);
      continue;
    }
    const bool mensal = t.frequencia == "Mensal";
    // The start of the window is also the Emissao written below, which is how a later run finds
    // the instalment. On 17/03/2026 a monthly template looks from 01/03 to 31/03, an annual one
    // from 01/01 to 31/12.
    const rtl::Date inicio = mensal ? lib::RetornaPrimeiroDiaMes(hoje) : rtl::Date{hoje.year, 1, 1};
    const rtl::Date fim = mensal ? lib::RetornaUltimoDiaMes(hoje) : rtl::Date{hoje.year, 12, 31};
    // A deadlock victim (the numbering pools are shared) runs its template again.
    for (int tentativa = 0;; ++tentativa) {
      try {
        const rtl::Date vencimento = VencimentoRecorrente(t, hoje);
        if (vencimento.isNull()) throw db::Error("o dia de vencimento '" + t.dia + "' não existe neste periodo");
        db::Transaction tr(c);
        // The template row is the lock that makes the test and the insert one step.
        const auto ainda = c.query("SELECT Ativo FROM tcontasprecorrente WHERE Controle = :pR FOR UPDATE",
                                   {{"pR", t.controle}});
        // The template may have been deleted or deactivated after the list was read; it is then
        // skipped without an entry in the result.
        if (ainda.empty() || !ainda[0]["Ativo"].isNull()) break;
        // A locking read sees the latest committed rows instead of an older snapshot, so an
        // instalment another workstation has just committed is found.
        const auto existe = c.query(
            "SELECT Controle FROM tcontasp WHERE Recorrente = :pR AND Emissao >= :pIM AND Emissao <= :pFM LIMIT 1 "
            "LOCK IN SHARE MODE",
            {{"pR", t.controle}, {"pIM", inicio}, {"pFM", fim}});
        if (!existe.empty()) break;
        const std::string num = lib::RetornaNumeroSequencial(c, "tcontasp", "Documento", "CP");
        const std::string origem = lib::RetornaNumeroSequencial(c, "tcontasp", "DocOrigem", "CPR");
        // Thrown so that the catch below records the template in falhas and the loop moves on to
        // the next one.
        if (num.empty() || origem.empty()) throw db::Error("numeração indisponível");
        c.execute(
            "INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, DocOrigem, NumOrigem, TipoConta, NumParcela, "
            "QtdParcela, Valor, Total, Juros, ValorJuros, Vencimento, Historico, Recorrente) VALUES (:pF, 'CP', :pN, "
            ":pE, 'CPR', :pO, :pT, '01', '01', :pV, :pV, 0, 0, :pVenc, :pH, :pR)",
            {{"pF", t.fornecedor},
             {"pN", num},
             {"pE", inicio},
             {"pO", origem},
             {"pT", t.tipoPagamento},
             {"pV", t.valor.sql()},
             {"pVenc", vencimento},
             {"pH", HistoricoRecorrente(t).substr(0, 255)},
             {"pR", t.controle}});
        tr.commit();
        res.gerados.push_back(num);
        break;
      } catch (const db::Error& e) {
        // Attempts 0 to 4 may be repeated, so a template runs six times at most. The deadlock
        // rolled back its transaction and released the template lock, hence the repeat starts
        // again from the locking read. Other errors are recorded at once.
        if (db::VitimaDeImpasse(e) && tentativa < 5) continue;
        res.falhas.emplace_back(t.nome, e.what());
        break;
      }
    }
  }
  return res;
}

}  // namespace pagar

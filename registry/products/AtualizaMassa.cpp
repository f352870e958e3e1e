/*
 * Applies one numbered action to many products at once. AtualizaEmMassa first checks the input for
 * that action, then opens a transaction, reads and locks the selected products, and writes either
 * a price computed row by row (actions 2 to 5) or one column for the whole selection. After that
 * it recalculates maintenance dates where durability or validity changed, queues each product and
 * commits. The action number ties together the list of texts, the checks and the column table, so
 * the three must keep the same order.
 */
#include "registry/products/AtualizaMassa.h"

#include "screens/CadastroPadrao.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"
#include "platform/rtl/decimal.h"
#include "registry/products/ConsultaNCM.h"

using rtl::Decimal;

namespace produtos {
namespace {

void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

// The selection as a WHERE clause: listed keys are whole numbers written by us, group and
// brand are bound.
std::string clausula(const SelecaoMassa& s, db::Params& p) {
  // Keys 3, 7 and 9 give " WHERE Controle IN (3,7,9)". An empty list would give invalid SQL, so
  // the caller refuses it beforehand.
  if (s.lista) {
    std::string in;
    for (auto k : s.listados) in += (in.empty() ? "" : ",") + std::to_string(k);
    return " WHERE Controle IN (" + in + ")";
  }
  // Group 4 with brand 2 gives " WHERE Grupo = :pSelGrupo AND Marca = :pSelMarca". With both at 0
  // the clause stays empty and the selection is the whole table.
  std::string w;
  if (s.grupo > 0) {
    w = " WHERE Grupo = :pSelGrupo";
    p.set("pSelGrupo", s.grupo);
  }
  if (s.marca > 0) {
    w += (w.empty() ? " WHERE" : " AND") + std::string(" Marca = :pSelMarca");
    p.set("pSelMarca", s.marca);
  }
  return w;
}

// Adds a condition whether or not the clause already has a WHERE, since clausula may answer empty
// text.
std::string junta(const std::string& onde, const std::string& condicao) {
  return onde.empty() ? " WHERE " + condicao : onde + " AND " + condicao;
}

// The column an action writes and how its value is bound. The name goes straight into the SQL
// text, so it must come from constants, never from input.
struct Campo {
  const char* coluna;
  enum Tipo { Numero, Texto, Inteiro } tipo;
};

}  // namespace

// A text's position is its action number in AtualizaEmMassa; inserting or moving one shifts the
// meaning of those after it.
const std::vector<std::string>& AcoesMassa() {
  static const std::vector<std::string> a = {
      "Definir Desconto (%) - será definido o percentual maximo permitido durante a realização da venda",
      "Definir Comissão (%) - será definido o percentual para ser calculado automatico durante a realização da venda",
      "Definir Margem (%) - será definido o percentual de margem e recalculado o valor de venda",
      "Somar ao Custo (%) - será acrescentado o percentual ao custo ja existente e recalculado o valor de venda",
      "Somar a Margem (%) - será somado o percentual a margem ja existente e recalculado o valor de venda",
      "Somar a Venda (%) - será acrescentado o percentual ao valor de venda ja existente e recalculada a margem",
      "Definir Unidade - será definido a unidade de comercialização dos determinados produtos e ou serviços",
      "Definir Quantidade - será definido a quantidade atual em estoque dos determinados produtos e ou serviços",
      "Gerar Codigo de Barras - será gerado aleatoriamente um codigo de barras fictício porem numericamente valido",
      "Definir Venda Ímpar - será definido se permite ou bloqueia venda de produto ou serviço em quantidade ímpar",
      "Definir Tipo Item Sped - será definido a tipo item sped, nescessario para emissão de NF-e | CF-e",
      "Definir Substituição Tributaria - será definido se produtos e ou serviços tem substituição tributaria",
      "Definir CFOP D-E - será definido CFOP D-E que é utilizado na emissão de NF-e a clientes de dentro do estado",
      "Definir CFOP F-E - será definido CFOP F-E que é utilizado na emissão de NF-e a clientes de fora do estado",
      "Definir CST ou CSOSN - será definido CST empresa regime normal ou CSOSN para empresa simples nacional",
      "Definir NCM ou NBS - será definido o codigo NCM para produtos ou o codigo NBS para serviços",
      "Definir ICMS ou ISSQN - será definido o percentual ICMS para produtos ou ISSQN para serviços",
      "Definir Origem - será definido a origem dos produtos e ou serviços, nescessario para emissão de NF-e | CF-e",
      "Definir CSP - será definido o codigo de serviço prestado, somente prefeitura que permite NF-e | CF-e conjugado",
      "Definir CST do PIS e COFINS - será definido o codigo que será utilizado na emissão de NF-e | CF-e",
      "Definir CEST - será definido o codigo de especificação da substituição tributaria, nescessario dependendo do NCM",
      "Definir Durabilidade - será definido a durabilidade em Km rodados, exemplo oleo mineral 5000 Km, Pastilha 20000",
      "Definir Validade - será definido a validade em numero de meses, exemplo oleo mineral 6 meses, filtro de "
      "combustivel 6 meses"};
  return a;
}

std::optional<ResultadoMassa> AtualizaEmMassa(db::Connection& c, int acao, const EntradaMassa& e,
                                              const SelecaoMassa& s, const std::string& regime,
                                              const rtl::Date& hoje) {
  if (acao < 0 || acao > 22) {
    erro("Antes de tudo defina uma ação que deseja realizar.");
    return std::nullopt;
  }
  const std::string& t = e.texto;
  // This helper and the next show their own message, so a false `ok` needs only the return after
  // the switch.
  const auto tamanho = [&](std::size_t n, const char* msg) {
    if (t.size() == n) return true;
    erro(msg);
    return false;
  };
  const auto preenchido = [&](const char* msg) {
    if (!t.empty()) return true;
    erro(msg);
    return false;
  };
  bool ok = true;
  // Actions 2 to 5 have no case because their text is first tested by the number parse below;
  // action 9 takes only the check box and needs no text.
  switch (acao) {
    case 0: ok = preenchido("O percentual de desconto tem que ser preenchido."); break;
    case 1: ok = preenchido("O percentual de comissão tem que ser preenchido."); break;
    case 6:
      ok = !e.unidade.empty();
      if (!ok) erro("O tipo de unidade tem que ser preenchido.");
      break;
    case 7: ok = preenchido("A Quantidade desejada tem que ser preenchido."); break;
    case 8:
      erro("Opção indisponivel devido legislação nacional para emissão de notas fiscais.");
      return std::nullopt;
    case 10:
      ok = !e.itemSped.empty();
      if (!ok) erro("O tipo item sped tem que ser preenchido.");
      break;
    case 11:
      ok = !e.st.empty();
      if (!ok) erro("A indicação de substituição tributaria tem que ser preenchida.");
      break;
    case 12: ok = tamanho(4, "O CFOP D-E composto por 4 numeros tem que ser preenchido."); break;
    case 13: ok = tamanho(4, "O CFOP F-E composto por 4 numeros tem que ser preenchido."); break;
    case 14:
      // Only regime "03" uses the two-character CST; every other value is held to the three of
      // CSOSN.
      ok = regime == "03" ? tamanho(2, "O CST composto por 2 numeros tem que ser preenchido.")
                          : tamanho(3, "O CSOSN composto por 3 numeros tem que ser preenchido.");
      break;
    case 15:
      if (t.empty()) return std::nullopt;
      if (!ConsultaNCM(ArquivoIBPTax(c), t)) return std::nullopt;
      break;
    case 16:
      // The limit of four characters includes any decimal separator; whether the text is a number
      // is tested further down.
      ok = !t.empty() && t.size() <= 4;
      if (!ok) erro("O percentual de ICMS ou ISSQN tem que ser preenchido.");
      break;
    case 17: ok = tamanho(1, "A origem composta por 1 numero tem que ser preenchido."); break;
    case 18: ok = tamanho(5, "O CSP composto por 5 numeros tem que ser preenchido."); break;
    case 19: ok = tamanho(2, "O CST do PIS e COFINS composto por 2 numeros tem que ser preenchido."); break;
    case 20: ok = tamanho(7, "O CEST composto por 7 numeros tem que ser preenchido."); break;
    case 21: ok = preenchido("A Durabilidade em km deve conter entre 3 e 5 numeros."); break;
    case 22: ok = preenchido("A Validade em numero de meses deve conter dois numeros."); break;
    default: break;
  }
  if (!ok) return std::nullopt;
  std::optional<Decimal> numero;
  // Must cover the price actions and each Campo::Numero entry of kCampos (0, 1, 7 and 16), because
  // `numero` is dereferenced there without another test.
  const bool precisaNumero = acao <= 5 || acao == 7 || acao == 16;
  if (precisaNumero) {
    numero = Decimal::parseDisplay(t);
    if (!numero) {
      erro("'" + t + "' não é um valor de ponto flutuante válido");
      return std::nullopt;
    }
  }
  // Signs, spaces and separators are refused, so the later stoll can fail only on a value too
  // large, which the catch below reports before anything is updated.
  if (acao == 21 && t.find_first_not_of("0123456789") != std::string::npos) {
    erro("'" + t + "' não é um valor inteiro válido");
    return std::nullopt;
  }
  if (s.lista && s.listados.empty()) {
    erro("Não foi encontrado produtos ou servicos neste criterio de seleção.");
    return std::nullopt;
  }

  ResultadoMassa r;
  try {
    // Leaving this block before commit(), by return or by exception, gives up everything written
    // in it, the queue entries included.
    db::Transaction tr(c);
    db::Params sel;
    // clausula also fills `sel`, which serves this SELECT and later the single-column UPDATE built
    // on the same clause.
    const std::string onde = clausula(s, sel);
    // A percentage added to a price of zero leaves zero, and with a positive cost the margin would
    // come out as -100, so action 5 passes over such products.
    const std::string selecao = acao == 5 ? junta(onde, "Venda > 0") : onde;
    // FOR UPDATE holds the rows until the transaction ends, so the costs and prices read here
    // cannot change before the new ones are written. The key order makes overlapping runs ask for
    // their locks in the same sequence.
    const auto produtos = c.query("SELECT Controle, Custo, Lucro, Venda, Durabilidade, Validade FROM tproduto" +
                                      selecao + " ORDER BY Controle FOR UPDATE",
                                  sel);
    if (produtos.empty()) {
      erro("Não foi encontrado produtos ou servicos neste criterio de seleção.");
      return std::nullopt;
    }
    if (acao >= 2 && acao <= 5) {
      const Decimal cem = Decimal::fromInt(100);
      const Decimal p = *numero;
      for (const auto& l : produtos) {
        // A column that cannot be read as a number falls back to a default Decimal instead of
        // stopping the run.
        const Decimal custo = Decimal::parsePlain(l["Custo"].asString()).value_or(Decimal());
        const Decimal lucro = Decimal::parsePlain(l["Lucro"].asString()).value_or(Decimal());
        const Decimal venda = Decimal::parsePlain(l["Venda"].asString()).value_or(Decimal());
        db::Params q{{"pC", l["Controle"].asInt()}, {"pData", hoje}};
        std::string sql;
        if (acao == 3) {
          // The cost is rounded first so that the price follows from the cost actually stored.
          // Cost 50, margin 40 and 10 percent give a cost of 55.00 and a price of 55 + 22 = 77.00;
          // the margin is not written.
          const Decimal novoCusto = (custo + p.times(custo, 4).dividedBy(cem, 4)).round(2);
          q.set("pCusto", novoCusto.sql());
          q.set("pVenda", (novoCusto + novoCusto.times(lucro, 4).dividedBy(cem, 4)).round(2).sql());
          sql = "UPDATE tproduto SET Custo = :pCusto, Venda = :pVenda, DataUltimaAltPreco = :pData WHERE Controle = :pC";
        } else {
          // Both start from the stored values, so a branch that leaves one alone writes it back.
          Decimal novoLucro = lucro, novaVenda = venda;
          // The margin is a percentage on cost: cost 50 with a new margin of 40 gives a price of
          // 70.
          if (acao == 2) {
            novoLucro = p;
            novaVenda = custo + p.times(custo, 4).dividedBy(cem, 4);
          } else if (acao == 4) {
            // The percentage is added as points, not compounded: 40 plus 5 gives 45, and cost 50
            // then sells at 72.50.
            novoLucro = lucro + p;
            novaVenda = custo + novoLucro.times(custo, 4).dividedBy(cem, 4);
          } else {
            novaVenda = venda + p.times(venda, 4).dividedBy(cem, 4);
            // Price 70 raised by 10 percent is 77, and on cost 50 the margin becomes 7700 / 50 -
            // 100 = 54. Without a positive cost there is nothing to divide by, and the margin
            // stays.
            if (custo.isPositive()) novoLucro = novaVenda.times(cem, 4).dividedBy(custo, 4) - cem;
          }
          // Rounding waits until here, so action 5 derives its margin from the unrounded price.
          q.set("pLucro", novoLucro.round(2).sql());
          q.set("pVenda", novaVenda.round(2).sql());
          sql = "UPDATE tproduto SET Lucro = :pLucro, Venda = :pVenda, DataUltimaAltPreco = :pData WHERE Controle = :pC";
        }
        c.execute(sql, q);
      }
    } else {
      // Indexed by action. The empty entries hold the places of 2 to 5, handled above, and of 8,
      // refused at the start; their null column must never reach the SQL.
      static const Campo kCampos[] = {{"DescMaximo", Campo::Numero}, {"Comissao", Campo::Numero},
                                      {}, {}, {}, {}, {"Unidade", Campo::Texto}, {"Qtd", Campo::Numero}, {},
                                      {"Impar", Campo::Texto}, {"TipoItemSped", Campo::Texto}, {"ST", Campo::Texto},
                                      {"CFOP", Campo::Texto}, {"CFOP1", Campo::Texto}, {"CST", Campo::Texto},
                                      {"NCM", Campo::Texto}, {"ICMS", Campo::Numero}, {"Origem", Campo::Texto},
                                      {"CSP", Campo::Texto}, {"CSTpiscofins", Campo::Texto}, {"CEST", Campo::Texto},
                                      {"Durabilidade", Campo::Inteiro}, {"Validade", Campo::Texto}};
      const Campo& campo = kCampos[acao];
      db::Param valor = t;
      if (campo.tipo == Campo::Numero) valor = numero->sql();
      else if (campo.tipo == Campo::Inteiro) valor = static_cast<std::int64_t>(std::stoll(t));
      // These four actions take their value from their own input field, replacing the text set
      // above.
      if (acao == 6) valor = e.unidade;
      // Ticked stores "N"; unticked clears the column to null.
      if (acao == 9) valor = e.impar ? db::Param(std::string("N")) : db::Param(nullptr);
      if (acao == 10) valor = e.itemSped;
      if (acao == 11) valor = e.st;
      sel.set("pValor", valor);
      // One statement covers the selection, with the same clause and bindings as the locking
      // SELECT, so it touches the rows already held.
      c.execute(std::string("UPDATE tproduto SET ") + campo.coluna + " = :pValor" + onde, sel);
    }
    for (const auto& l : produtos) {
      const std::int64_t k = l["Controle"].asInt();
      // The rows were read before the UPDATE, so the figure just changed comes from `t` and the
      // other from the row. The recalculation uses the same connection and so belongs to this
      // transaction.
      if (acao == 21 || acao == 22)
        RecalculaAgendamento(c, k, acao == 21 ? t : l["Durabilidade"].asString(),
                             acao == 22 ? t : l["Validade"].asString());
      // The tasks are only collected here; the caller gets them once the commit has made the queue
      // entries visible to other connections.
      for (auto& tarefa : EnfileiraRegistro(c, "tproduto", k, "I", true)) r.tarefas.push_back(tarefa);
    }
    // Counts the products selected, including those that already held the new value.
    r.alterados = static_cast<int>(produtos.size());
    tr.commit();
  } catch (const std::exception& ex) {
    ui::showError("atualizar dados em massa", ex.what());
    return std::nullopt;
  }
  return r;
}

}  // namespace produtos

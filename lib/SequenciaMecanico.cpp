/*
 * Judges from the day's time-clock marks whether a person is at work, and works out which
 * mechanic's turn comes next. Both public clock checks share one query that differs only in the
 * person's table, and the rotation calls the mechanic check for its candidates when the setting
 * asks for it. No turn is stored here: each call derives it from the newest document naming a
 * mechanic, so the turn moves on when such a document is saved.
 */
#include "lib/SequenciaMecanico.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"

namespace lib {

bool MarcasEstaoNoTrabalho(long long marcas) { return marcas >= 1 && marcas != 2 && marcas != 4; }

namespace {

// `tabela` becomes part of the SQL text, so it must be a fixed table name; the key and the date
// are bound. COUNT without GROUP BY gives one row even when the joins match nothing, so a person
// without a user counts 0 marks.
bool bateuPonto(db::Connection& c, const char* tabela, const std::string& controle, const rtl::Date& hoje) {
  try {
    const auto r = c.query(std::string("SELECT COUNT(m.Controle) AS Marcas FROM ") + tabela +
                               " p JOIN tfunc f ON f.Usuario = p.Usuario"
                               " JOIN tpontomarcacao m ON m.Funcionario = f.Controle AND m.DataMarcacao = :pD"
                               " WHERE p.Controle = :pC AND p.Usuario IS NOT NULL",
                           {{"pC", controle}, {"pD", hoje}});
    return !r.empty() && MarcasEstaoNoTrabalho(r[0]["Marcas"].asInt());
  } catch (const std::exception& e) {
    ui::showError("verificar se o funcionario bateu ponto", e.what());
    return false;
  }
}

// One active row of the rotation. The list keeps the query's ascending order, which the search for
// the next position relies on.
struct Posicao {
  int mecanico;
  long long sequencia;
};

}  // namespace

bool VerificaVendedorBateuPonto(db::Connection& c, const std::string& vendedor, const rtl::Date& hoje) {
  return bateuPonto(c, "tvend", vendedor, hoje);
}

bool VerificaMecanicoBateuPonto(db::Connection& c, const std::string& mecanico, const rtl::Date& hoje) {
  return bateuPonto(c, "tmec", mecanico, hoje);
}

int DefineMecanicoSequencia(db::Connection& c, const std::string& tabela, const rtl::Date& hoje) {
  try {
    // Thrown inside the try, so an unknown table also ends in the box and 0.
    if (tabela != "torc" && tabela != "tvenda") throw db::Error("Tabela de documento desconhecida: " + tabela);
    schema::requireColumn(tabela, "Mecanico");
    const bool ponto = RetornaConfiguracao(c, "SomenteDefiniMecanicoBaseadoSequenciaTiverPonto") == "SIM";
    if (RetornaConfiguracao(c, "DefiniMecanicoBaseadoSequencia") != "SIM") return 0;
    std::vector<Posicao> ativos;
    for (const auto& l : c.query("SELECT Mecanico, Sequencia FROM tmecsequencia WHERE Ativo = 'S' ORDER BY Sequencia"))
      ativos.push_back({static_cast<int>(l["Mecanico"].asInt()), l["Sequencia"].asInt()});
    if (ativos.empty()) return 0;
    // With the clock setting off no marks are queried. A failed check counts as absent after
    // showing its own box.
    auto noTrabalho = [&](int m) { return !ponto || VerificaMecanicoBateuPonto(c, std::to_string(m), hoje); };

    // The newest document that names a mechanic, with that mechanic's position (an
    // inactive row still gives its position; a mechanic out of the rotation gives 0).
    const auto ultimo = c.query("SELECT d.Mecanico, (SELECT MAX(s.Sequencia) FROM tmecsequencia s"
                                " WHERE s.Mecanico = d.Mecanico) AS Sequencia FROM " +
                                db::quoteIdentifier(tabela) +
                                " d WHERE d.Mecanico IS NOT NULL ORDER BY d.Numero DESC LIMIT 1");
    if (ultimo.empty() || ativos.size() == 1) return noTrabalho(ativos.front().mecanico) ? ativos.front().mecanico : 0;

    long long k = std::max<long long>(ultimo[0]["Sequencia"].asInt(), 0);
    // Each pass takes the first position above k, or the front row when there is none. With
    // positions 1, 3, 5 and k = 3 it tries 5, wraps to 1, then tries 3.
    for (std::size_t tentativa = 0; tentativa < ativos.size(); ++tentativa) {
      const Posicao* proximo = &ativos.front();
      for (const auto& p : ativos)
        if (p.sequencia > k) {
          proximo = &p;
          break;
        }
      if (noTrabalho(proximo->mecanico)) return proximo->mecanico;
      // Continue from the mechanic passed over; otherwise the next pass would pick the same one
      // again.
      k = proximo->sequencia;
    }
    return 0;
  } catch (const std::exception& e) {
    ui::showError("definir o mecanico da sequencia", e.what());
    return 0;
  }
}

}  // namespace lib

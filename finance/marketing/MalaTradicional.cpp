/*
 * Turns a list of customer keys into printed mail: two queries produce address rows, and three
 * layouts print them as labels or envelopes. Both queries filter customers by the same condition,
 * so once a company row exists there are as many sender envelopes as customer envelopes. A layout
 * first puts named labels on its band, then sets a record callback that finds them by name and
 * fills them. That callback refers to the band and the rows by reference, so the report is
 * prepared before the function returns.
 */
#include "finance/marketing/MalaTradicional.h"

#include <algorithm>

#include "finance/marketing/ChavesMala.h"
#include "platform/report/report.h"

namespace marketing {
namespace {

// A NULL column reads as an empty text, which lets optional fields be joined without a test.
std::string s(const db::Row& r, const char* campo) { return r[campo].isNull() ? std::string() : r[campo].asString(); }
QString q(const std::string& t) { return QString::fromStdString(t); }

// Street, number and complement joined by blanks (an absent complement counts as empty).
std::string rua(const db::Row& r, const char* logradouro) {
  // Without a complement the text ends in a blank: "Rua A", "10" and NULL give "Rua A 10 ".
  return s(r, logradouro) + " " + s(r, "Numero") + " " + s(r, "Complemento");
}

// The complement is not required, and an active customer is one whose Ativo is NULL. The text is
// appended right after an IN list, hence the leading AND.
const char* kCompleto =
    " AND Endereco IS NOT NULL AND Numero IS NOT NULL AND Bairro IS NOT NULL AND Cidade IS NOT NULL AND Estado IS NOT "
    "NULL AND Cep IS NOT NULL AND Ativo IS NULL";

report::PageSetup envelope() { return {263.5, 114.3, 5.0, 5.0, 5.0, 5.0}; }

void arial(report::Label& l, double tamanho) {
  l.font = QFont(QStringLiteral("Arial"));
  l.font.setPointSizeF(tamanho);
}

}  // namespace

std::string EnderecoMala::outros() const { return bairro + " - " + cidade + " - " + estado + " " + cep; }

std::vector<EnderecoMala> EnderecosClientes(db::Connection& c, const std::string& controle) {
  db::Params p;
  // Fills p with the keys and returns the markers for the IN list, so it has to run before the
  // query that receives p.
  const std::string em = MarcadoresChaves(controle, p);
  std::vector<EnderecoMala> r;
  for (const auto& l : c.query("SELECT Nome, Endereco, Numero, Complemento, Bairro, Cidade, Estado, Cep FROM tcli WHERE "
                               "Controle IN (" + em + ")" + kCompleto + " ORDER BY Nome",
                               p))
    r.push_back({s(l, "Nome"), rua(l, "Endereco"), s(l, "Bairro"), s(l, "Cidade"), s(l, "Estado"), s(l, "Cep")});
  return r;
}

std::vector<EnderecoMala> EnderecosEmpresa(db::Connection& c, const std::string& controle) {
  db::Params p;
  const std::string em = MarcadoresChaves(controle, p);
  const auto n = c.query("SELECT COUNT(*) AS n FROM tcli WHERE Controle IN (" + em + ")" + kCompleto, p)[0]["n"].asInt();
  const auto e = c.query("SELECT Empresa, Rua, Numero, Complemento, Bairro, Cidade, Estado, Cep FROM tempresa ORDER BY "
                         "Controle LIMIT 1");
  // Without a company row there is no sender to print, whatever the count says.
  if (e.empty()) return {};
  const EnderecoMala empresa{s(e[0], "Empresa"), rua(e[0], "Rua"),    s(e[0], "Bairro"),
                             s(e[0], "Cidade"),  s(e[0], "Estado"), s(e[0], "Cep")};
  // Three matching customers give three equal rows, one envelope for each.
  return std::vector<EnderecoMala>(static_cast<std::size_t>(n), empresa);
}

report::Document EtiquetasMala(const std::vector<EnderecoMala>& e) {
  report::Report r;
  r.title = QString::fromUtf8("Etiquetas para mala direta");
  r.page = {215.9, 279.4, 12.2, 12.2, 5.0, 5.0};
  r.showProgress = false;
  auto& det = r.main.band(report::BandKind::Detail, 25.4);
  constexpr int kColunas = 3;
  const double largura = 66.15, espaco = 3.5;
  for (int k = 0; k < kColunas; ++k) {
    // The columns start at 0.26, 69.91 and 139.56 mm.
    const double x = k * (largura + espaco) + 0.26;
    auto& nome = det.addLabel({x, 1.3, 65.6, 4.5}, {}, 10);
    auto& endereco = det.addMemo({x, 6.35, 65.6, 8.7}, {}, 10);
    auto& outros = det.addMemo({x, 15.6, 65.6, 8.7}, {}, 10);
    nome.name = "Nome" + std::to_string(k);
    endereco.name = "Endereco" + std::to_string(k);
    outros.name = "Outros" + std::to_string(k);
    for (auto* l : {&nome, &endereco, &outros}) arial(*l, 10);
  }
  // Rounded up: 7 addresses need (7 + 2) / 3 = 3 rows. An empty list gives 0, so the first call
  // already ends the report.
  const int linhas = static_cast<int>((e.size() + kColunas - 1) / kColunas);
  r.main.onDataRecord = [&det, &e, linhas](int n) {
    if (n > linhas) return false;
    // Filled across: the last row may be short, its empty places stay blank.
    for (int k = 0; k < kColunas; ++k) {
      // n counts from 1: row 2, middle column gives (2 - 1) * 3 + 1 = 4, the fifth address.
      const std::size_t i = static_cast<std::size_t>((n - 1) * kColunas + k);
      const bool tem = i < e.size();
      const std::string textos[] = {tem ? e[i].nome : "", tem ? e[i].endereco : "", tem ? e[i].outros() : ""};
      const char* campos[] = {"Nome", "Endereco", "Outros"};
      for (int j = 0; j < 3; ++j)
        if (auto* l = dynamic_cast<report::Label*>(det.find(campos[j] + std::to_string(k)))) {
          l->text = q(textos[j]);
          // Set in both directions on every row, because the same labels are reused for the whole
          // report.
          l->visible = tem;
        }
    }
    return true;
  };
  return r.prepare();
}

namespace {

// One envelope per row: the fields at their places (mm from the band's corner).
struct Campo {
  const char* nome;
  double x, y, largura, tamanho;
};

report::Document envelopes(const std::vector<EnderecoMala>& e, const QString& titulo, const std::vector<Campo>& campos,
                           bool rotuloCep, double cepX, double cepY) {
  report::Report r;
  r.title = titulo;
  r.page = envelope();
  r.showProgress = false;
  auto& det = r.main.band(report::BandKind::Detail, 95.8);
  for (const Campo& c : campos) {
    // The height in mm is half the point size, 7 mm for 14 pt; a point is about 0.35 mm, so one
    // line fits.
    auto& l = det.addLabel({c.x, c.y, c.largura, c.tamanho * 0.5}, {}, c.tamanho);
    l.name = c.nome;
    arial(l, c.tamanho);
  }
  if (rotuloCep) arial(det.addLabel({23.3, 50.8, 18, 10}, "CEP", 20), 20);
  auto& cep = det.addLabel({cepX, cepY, 60, 10}, {}, 20);
  cep.name = "Cep";
  arial(cep, 20);
  r.main.onDataRecord = [&det, &e](int n) {
    if (n > static_cast<int>(e.size())) return false;
    const EnderecoMala& a = e[static_cast<std::size_t>(n - 1)];
    const std::pair<const char*, std::string> valores[] = {{"Nome", a.nome},     {"Endereco", a.endereco},
                                                           {"Bairro", a.bairro}, {"Cidade", a.cidade},
                                                           {"Estado", a.estado}, {"Cep", a.cep}};
    // A name without a label on the band is skipped, so the names in the layout tables must match
    // these exactly.
    for (const auto& [nome, valor] : valores)
      if (auto* l = dynamic_cast<report::Label*>(det.find(nome))) l->text = q(valor);
    return true;
  };
  return r.prepare();
}

}  // namespace

// City and state share a line: the city's box ends at 95.5 mm and the state starts at 99.5. The
// postal code at 43.1 follows its caption, which ends at 41.3.
report::Document EnvelopeCliente(const std::vector<EnderecoMala>& e) {
  return envelopes(e, QString::fromUtf8("Envelope para mala direta"),
                   {{"Nome", 23.5, 1.3, 170, 14},
                    {"Endereco", 23.5, 12.2, 170, 14},
                    {"Bairro", 23.5, 23.0, 170, 14},
                    {"Cidade", 23.5, 33.9, 72.0, 14},
                    {"Estado", 99.5, 33.9, 20, 14}},
                   true, 43.1, 50.8);
}

// The sender's block sits low on the left in smaller type; the postal code stands to its right,
// without a caption.
report::Document EnvelopeEmpresa(const std::vector<EnderecoMala>& e) {
  return envelopes(e, QString::fromUtf8("Envelope remetente para mala direta"),
                   {{"Nome", 21.4, 62.2, 120, 10},
                    {"Endereco", 21.4, 67.2, 120, 10},
                    {"Bairro", 21.4, 72.2, 120, 10},
                    {"Cidade", 21.4, 77.3, 72.0, 10},
                    {"Estado", 97.4, 77.3, 12, 10}},
                   false, 112.2, 74.9);
}

}  // namespace marketing

// The daily sales list, the items with a scrap movement and the workshop route (customers
// and vehicles of the period's sales).
#include "lib/ConsultaCampo.h"
#include "sales/relatorios/ColunasVenda.h"

namespace relvenda {

namespace {

// "DiaTodos" gives the filter "TF_RVendaDiaTodosPeriodo" and the print "TF_RVendaDiaTodos". No
// subject caption is set, so the fixed text stands alone on the subject line.
DefRelatorio base(const char* nome, const char* janela, const char* titulo, const char* fixo) {
  DefRelatorio d;
  d.filtro = std::string("TF_RVenda") + nome + "Periodo";
  d.impressao = std::string("TF_RVenda") + nome;
  d.janela = janela;
  d.titulo = titulo;
  d.rotuloAssunto = "Selecione:";
  d.fixoAssunto = fixo;
  return d;
}

// Vehicles, gross and net of the period's sales, all three from the same rows: a vehicle
// is a distinct plate of a sale with a total above zero.
void mediasPorVeiculo(db::Connection& c, const Filtro& f, Modelo& m) {
  // This is a query of its own, so it needs its own parameters, bound to the same period as the
  // rows.
  db::Params p;
  BindPeriodo(p, f.periodo);
  // COUNT(DISTINCT) skips NULL, which is why a sale without a positive total or with an empty
  // plate is turned into NULL. Sales of 100,00 and 50,00 on one plate and 30,00 without a plate
  // give one vehicle, a gross of 180,00 and an average of R$ 180,00.
  auto r = c.query("SELECT COUNT(DISTINCT IF(tvenda.Total > 0, NULLIF(tvenda.Placa, ''), NULL)) AS Veiculos, "
                   "SUM(tvenda.Total) AS Bruto, SUM(tvenda.VlrMargem) AS Liquido FROM tvenda WHERE " +
                       CondicaoPeriodo(),
                   p);
  const auto veiculos = r.empty() ? 0 : r[0]["Veiculos"].asInt();
  const auto media = [&](const char* campo) {
    // Avoids a division by zero, and also a read of `r[0]` when there is no row; the caption then
    // prints without an amount.
    if (veiculos == 0) return std::string();
    return "R$ " + r[0][campo].asDecimal().dividedBy(rtl::Decimal::fromInt(veiculos), 2).display(2);
  };
  // Cut at `Simples`, so these three lines appear only at the full level.
  m.extras.push_back({"Quantidade de Veiculos: " + std::to_string(veiculos), Corte::Simples});
  m.extras.push_back({"Valor Bruto Medio por Veiculo: " + media("Bruto"), Corte::Simples});
  m.extras.push_back({"Valor Liquido Medio por Veiculo: " + media("Liquido"), Corte::Simples});
}

}  // namespace

// Each block appends one definition, and the ones with `ajusta` finish their model only after the
// rows are read.
void RelatoriosDia(std::vector<DefRelatorio>& v) {
  using T = ColunaPlanilha::Tipo;
  {
    auto d = base("DiaTodos", "Vendas do Dia Todas", "Relatorio de Vendas do Dia Todas", "Todas Vendas do Dia");
    // The day's sales are today's unless the user widens the period.
    d.periodoDoDia = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // TotalMO, TotalMT and Hora are selected on every run, even though the settings decide later
      // whether they are printed. Leaving one out would give empty cells, not an error.
      return ComPeriodo(
          "SELECT tvenda.Cliente, tvenda.Documento, tvenda.Numero, tvenda.Data, tvenda.CustoReal, tvenda.Total, "
          "tvenda.VlrMargem, tvenda.Margem, tvenda.TotalMO, tvenda.TotalMT, tvenda.Comissao, " + std::string(kComissaoPVVenda) + " AS ComissaoPV, "
          "tvenda.VlrTaxaTipoVenda, tvenda.Hora, tcli.Nome FROM tvenda INNER JOIN tcli ON tcli.Controle = "
          "tvenda.Cliente WHERE " +
              CondicaoPeriodo() + " ORDER BY tvenda.Numero, tvenda.Data",
          f);
    };
    d.colunas = {Texto("Cliente", "Nome", 70),
                 Data(),
                 {"Hora", "Hora", Formato::Hora, 11, Corte::Nunca},
                 Texto("Doc.", "Documento", 10),
                 Texto("Número", "Numero", 14)};
    d.colunas = d.colunas + Financeiras();
    d.somas = SomasPadrao();
    // The settings of the layout and, in workshop mode, the averages per vehicle.
    d.ajusta = [](db::Connection& c, const Filtro& f, Modelo& m) {
      // Any value but "SIM", an unset one included, removes the time column. Only this run's model
      // changes; the definition keeps the column.
      if (lib::RetornaConfiguracao(c, "RelatorioVendaDiaMostrarHorario") != "SIM")
        std::erase_if(m.colunas, [](const Coluna& col) { return col.campo == "Hora"; });
      // The new columns go in after the first one, the customer, which the step above never
      // removes. The print rescales all widths, so the line still fits the page.
      if (lib::RetornaConfiguracao(c, "RelatorioVendaDiaTotalMoProd") == "SIM") {
        // The labour and product totals as columns of each sale's line, and their sums.
        m.colunas.insert(m.colunas.begin() + 1, {{"Mao de Obra:", "TotalMO", Formato::Dinheiro, 20, Corte::Nunca},
                                                 {"Produto:", "TotalMT", Formato::Dinheiro, 20, Corte::Nunca}});
        // Having a label, these sums print as lines of their own and not under the columns; with
        // `Nunca` they show at every level.
        m.somas.push_back(Soma("Mão de Obra:", "TotalMO", Formato::Dinheiro, Corte::Nunca));
        m.somas.push_back(Soma("Produto:", "TotalMT", Formato::Dinheiro, Corte::Nunca));
      }
      // Runs last and only in this mode, because it costs one more query.
      if (lib::RetornaConfiguracao(c, "ModoOperacaoPadraoVorlenTipoSistema") == "1") mediasPorVeiculo(c, f, m);
    };
    // Total stays filled at every level here, while cost, margin and percentage are emptied below
    // the full level.
    d.planilha = {{"Cliente", "Nome"},
                  {"Data", "Data", T::Data},
                  {"Documento", "Documento"},
                  {"Numero", "Numero"},
                  {"Custo", "CustoReal", T::Numero, false},
                  {"Total", "Total", T::Numero},
                  {"Margem", "VlrMargem", T::Numero, false},
                  {"%", "Margem", T::Numero, false}};
    v.push_back(std::move(d));
  }
  {
    auto d = base("SucataTodos", "Vendas por Sucata Todas", "Relatorio de Vendas por Sucata Todas", "Todas Sucata");
    d.paisagem = true;
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // The left joins keep an item whose mechanic, customer or salesperson is not found, with
      // those cells empty. An item without its sale is still dropped, because the period condition
      // tests tvenda.Data, which is then NULL. A sale is matched by document and number together.
      return ComPeriodo(
          "SELECT titemvenda.Documento, titemvenda.Numero, titemvenda.Data, titemvenda.Placa, titemvenda.Quantidade, "
          "titemvenda.MovSucata, titemvenda.Produto, titemvenda.CustoReal, titemvenda.Total, titemvenda.Comissao, "
          "titemvenda.VlrTaxaTipoVenda, titemvenda.VlrMargem, tvenda.Veiculo, " + std::string(kComissaoPVVenda) + " AS ComissaoPV, tmec.Nome AS "
          "NomeMecanico, tcli.Nome AS NomeCliente, tcli.Telefone, tcli.Celular, tvend.Nome AS NomeVendedor FROM "
          "titemvenda LEFT JOIN tvenda ON tvenda.Documento = titemvenda.Documento AND tvenda.Numero = "
          "titemvenda.Numero LEFT JOIN tmec ON tmec.Controle = titemvenda.Mecanico LEFT JOIN tcli ON tcli.Controle = "
          "tvenda.Cliente LEFT JOIN tvend ON tvend.Controle = tvenda.Vendedor WHERE titemvenda.MovSucata IS NOT NULL "
          "AND titemvenda.MovSucata <> '' AND " +
              CondicaoPeriodo() + " ORDER BY titemvenda.Numero, titemvenda.Documento, titemvenda.Controle",
          f);
    };
    d.colunas = {Data(),
                 Texto("Doc.", "Documento", 10),
                 Texto("Núm.", "Numero", 12),
                 Texto("Cliente", "NomeCliente", 40),
                 Texto("Telefone", "Telefone", 20),
                 Texto("Celular", "Celular", 20),
                 Texto("Veiculo", "Veiculo", 30),
                 Texto("Placa", "Placa", 16),
                 Texto("Produto", "Produto", 45),
                 Qtd("Vendido", "Quantidade"),
                 Texto("Deixado", "MovSucata", 12),
                 TotalCol(),
                 Texto("Vend.", "NomeVendedor", 22),
                 Texto("Mec.", "NomeMecanico", 22)};
    d.somas = SomasPadrao();
    // Only Total is withheld below the full level; the other columns are exported at each level.
    d.planilha = {{"Data", "Data", T::Data},   {"Documento", "Documento"}, {"Numero", "Numero"},
                  {"Cliente", "NomeCliente"},  {"Telefone", "Telefone"},   {"Celular", "Celular"},
                  {"Veiculo", "Veiculo"},      {"Placa", "Placa"},         {"Produto", "Produto"},
                  {"Vendido", "Quantidade"},   {"Deixado", "MovSucata"},   {"Total", "Total", T::Numero, false},
                  {"Vendedor", "NomeVendedor"}, {"Mecanico", "NomeMecanico"}};
    v.push_back(std::move(d));
  }
  {
    auto d = base("RotaOficinaTodos", "Vendas por Rota das Oficinas Todas",
                  "Relatorio de Vendas por Rota das Oficinas Todas", "Todas Detalhe");
    d.paisagem = true;
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // The left join keeps a sale whose customer is not registered, with the customer's cells
      // empty. No totals are defined for this report, so its summary holds just the record count.
      return ComPeriodo(
          "SELECT tvenda.Numero, tvenda.Placa, tvenda.Km, tvenda.Data, tcli.Nome, tcli.CpfCnpj, tcli.DataNascimento, "
          "tcli.Sexo, tcli.Celular FROM tvenda LEFT JOIN tcli ON tcli.Controle = tvenda.Cliente WHERE " +
              CondicaoPeriodo() + " ORDER BY tvenda.Numero",
          f);
    };
    d.colunas = {Texto("Número", "Numero", 14),   Data(),
                 Texto("CPF/CNPJ", "CpfCnpj", 28), Texto("Cliente", "Nome", 70),
                 Texto("Celular", "Celular", 24), Texto("Genero", "Sexo", 14),
                 Data("Data Nascimento", "DataNascimento"), Texto("Placa", "Placa", 18), Texto("Km", "Km", 14)};
    d.ajusta = [](db::Connection&, const Filtro&, Modelo& m) {
      for (auto& l : m.linhas) {
        const auto& nasc = Valor(l, "DataNascimento");
        // Adds a text field that only the export reads, so the birth date leaves as dd/mm/yyyy
        // while the sale date uses yyyy/mm/dd. The key must be lower case, since Valor lowers the
        // name it looks up. Inserting into a std::map leaves `nasc`, a reference into the same
        // row, valid.
        l["nascimento"] = db::Field(nasc.isNull() ? std::optional<std::string>()
                                                  : std::optional(Formata(nasc, Formato::Data)));
      }
    };
    // "Nascimento" exists only after `ajusta` has run; rows taken straight from the query would
    // leave that column empty.
    d.planilha = {{"Numero", "Numero"},   {"Data", "Data", T::Data}, {"CPF/CNPJ", "CpfCnpj"},
                  {"Nome", "Nome"},       {"Celular", "Celular"},    {"Genero", "Sexo"},
                  {"Data Nascimento", "Nascimento"}, {"Placa", "Placa"}, {"Km", "Km"}};
    v.push_back(std::move(d));
  }
}

}  // namespace relvenda

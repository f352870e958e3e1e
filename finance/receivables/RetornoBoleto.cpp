#include "finance/receivables/RetornoBoleto.h"

#include "boleto/RUDaBoleto.h"
#include "platform/db/db.h"

namespace receber {

using rtl::Decimal;

namespace {

const Decimal kCem = Decimal::fromInt(100);

std::string semZeros(const std::string& nn) {
  std::string d;
  for (char ch : nn)
    if (ch >= '0' && ch <= '9') d += ch;
  const auto i = d.find_first_not_of('0');
  return i == std::string::npos ? std::string() : d.substr(i);
}

// The spellings of a number as the agreement's range stores it: the digits without
// leading zeros padded to every width a stored nosso número can have.
std::vector<std::string> grafias(const std::string& nn) {
  const std::string d = semZeros(nn);
  std::vector<std::string> g;
  if (d.empty() || d.size() > 17) return g;
  for (std::size_t w = d.size(); w <= 17; ++w) g.push_back(std::string(w - d.size(), '0') + d);
  return g;
}

}  // namespace

std::vector<TituloPago> TitulosDoRetorno(boleto::TRUDaBoleto& b) {
  std::vector<TituloPago> r;
  for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
    const auto& t = b.ListadeBoletos()[i];
    if (!t.ValorRecebido.isPositive()) continue;
    TituloPago p;
    p.nossoNumero = t.NossoNumero();
    p.sacadoDoc = t.Sacado().CNPJCPF;
    p.valorDocumento = t.ValorDocumento();
    p.recebido = t.ValorRecebido;
    p.pago = t.ValorPago.isPositive() ? t.ValorPago : t.ValorRecebido;
    p.multa = t.ValorOutrosCreditos;
    p.juros = t.ValorMoraJuros;
    if (!t.DataOcorrencia.isNull()) p.pagamento = t.DataOcorrencia;
    r.push_back(p);
  }
  return r;
}

std::string NossoNumeroDoBanco(const std::string& numeroBanco) {
  return numeroBanco.size() > 10 ? numeroBanco.substr(10, 10) : std::string();
}

const char* TextoSituacao(Situacao s) {
  switch (s) {
    case Situacao::NaoLocalizado: return "Não localizado";
    case Situacao::Quitado: return "Quitado";
    case Situacao::Baixado: return "Baixado";
    case Situacao::Divergente: return "Divergente";
    case Situacao::EmAberto: return "Em aberto";
  }
  return "";
}

Retorno ListaRetorno(db::Connection& c, const std::vector<TituloPago>& titulos, const std::string& convenio,
                     bool numeroDoBanco) {
  Retorno r;
  for (const auto& t : titulos) {
    LinhaRetorno l;
    l.titulo = t;
    l.sacado = t.sacadoDoc;
    const auto g = grafias(numeroDoBanco ? NossoNumeroDoBanco(t.nossoNumero) : t.nossoNumero);
    db::Result m;
    if (!g.empty()) {
      std::string in;
      db::Params p{{"pCB", convenio}};
      for (std::size_t i = 0; i < g.size(); ++i) {
        in += (i ? ", :pNN" : ":pNN") + std::to_string(i);
        p.set("pNN" + std::to_string(i), g[i]);
      }
      m = c.query("SELECT tcontasr.Controle, tcontasr.Documento, tcontasr.Numero, tcontasr.Vencimento, "
                  "tcontasr.Total, tcontasr.Quitacao, tcontasr.Baixada, tcli.Nome FROM tcontasr LEFT JOIN tcli ON "
                  "tcli.Controle = tcontasr.Cliente LEFT JOIN tconveniobancario ON tconveniobancario.Controle = "
                  "tcontasr.ConvenioBancario WHERE tcontasr.NossoNumero IN (" +
                      in + ") AND tconveniobancario.Convenio = :pCB ORDER BY tcontasr.Numero DESC LIMIT 1",
                  p);
    }
    if (m.empty()) {
      l.situacao = Situacao::NaoLocalizado;
    } else {
      const auto& x = m[0];
      l.controle = x["Controle"].asInt();
      if (!x["Nome"].asString().empty()) l.sacado = x["Nome"].asString();
      l.documento = x["Documento"].asString();
      l.numero = x["Numero"].asString();
      if (!x["Vencimento"].isNull()) l.vencimento = x["Vencimento"].asDate();
      if (!x["Total"].isNull()) l.total = x["Total"].asDecimal();
      if (!x["Quitacao"].isNull()) l.quitacao = x["Quitacao"].asDate();
      const Decimal total = l.total.value_or(Decimal{});
      l.situacao = l.quitacao                              ? Situacao::Quitado
                   : !x["Baixada"].isNull()                ? Situacao::Baixado
                   : !Corta2(t.pago).isPositive()          ? Situacao::EmAberto
                   : Corta2(total) > Corta2(t.pago)        ? Situacao::Divergente
                                                           : Situacao::EmAberto;
    }
    r.soma += t.pago;
    r.linhas.push_back(std::move(l));
  }
  return r;
}

ResumoRetorno QuitaRetorno(db::Connection& c, Retorno& r, const OpcoesCaixa& caixa, const rtl::Time& hora,
                           bool exigeTitulo) {
  ResumoRetorno s;
  for (auto& l : r.linhas) {
    if (l.controle == 0 || l.situacao == Situacao::Quitado || l.situacao == Situacao::NaoLocalizado ||
        l.situacao == Situacao::Divergente)
      continue;
    const Decimal pago = l.titulo.pago.round(2);
    if (!pago.isPositive() || !l.titulo.pagamento) continue;
    if (exigeTitulo && (l.situacao == Situacao::Baixado || pago < l.titulo.valorDocumento.round(2))) continue;
    db::Transaction t(c);
    const auto x = c.query("SELECT Numero, Valor, Juros, ValorJuros, Total, Quitacao, Recorrente FROM tcontasr WHERE "
                           "Controle = :pC FOR UPDATE",
                           {{"pC", l.controle}});
    if (x.empty()) continue;
    if (!x[0]["Quitacao"].isNull()) {
      // Settled meanwhile by another workstation or run: shown as it is, not again.
      l.situacao = Situacao::Quitado;
      l.quitacao = x[0]["Quitacao"].asDate();
      continue;
    }
    const Decimal valor = x[0]["Valor"].asDecimal(), total = x[0]["Total"].asDecimal();
    if (Corta2(total) > Corta2(pago)) {
      l.situacao = Situacao::Divergente;
      continue;
    }
    const Decimal referencia = exigeTitulo ? l.titulo.valorDocumento.round(2) : total.round(2);
    Decimal juros = x[0]["Juros"].asDecimal(), valorJuros = x[0]["ValorJuros"].asDecimal();
    if (pago > referencia) {
      if (!valor.isZero()) juros = pago.times(kCem, 4).dividedBy(valor, 2) - kCem;
      valorJuros = pago - valor;
    }
    c.execute("UPDATE tcontasr SET Juros = :pJuros, ValorJuros = :pValorJuros, Total = :pTotal, Quitacao = :pQuitacao "
              "WHERE Controle = :pC",
              {{"pJuros", juros.sql()},
               {"pValorJuros", valorJuros.sql()},
               {"pTotal", pago.sql()},
               {"pQuitacao", *l.titulo.pagamento},
               {"pC", l.controle}});
    if (!LancaCaixaContaR(c, x[0]["Numero"].asString(), caixa, hora)) {
      s.recusa = kCaixaFechado;
      return s;
    }
    const std::int64_t recorrente = x[0]["Recorrente"].isNull() ? 0 : x[0]["Recorrente"].asInt();
    Avanco a;
    if (recorrente > 0) a = AvancaContrato(c, recorrente);
    t.commit();
    l.situacao = Situacao::Quitado;
    l.quitacao = l.titulo.pagamento;
    if (recorrente <= 0) {
      ++s.quitadas;
      s.somaQuitadas += total;
    } else if (a.mensal) {
      ++s.contratos;
      s.somaContratos += a.valor;
    } else {
      s.avisos.push_back("Recorrente encontrada com frequencia diferente de Mensal.");
    }
  }
  return s;
}

std::string TextoResumo(const ResumoRetorno& s, std::size_t listadas) {
  if (s.quitadas == 0 && s.contratos == 0) return {};
  return "Quitações realizadas com sucesso.\r\rQuantidade de cobranças listadas: " + std::to_string(listadas) +
         ".\r\rQuantidade de contas a receber quitadas com sucesso: " + std::to_string(s.quitadas) +
         ".\r\rValor total das contas a receber quitadas com sucesso: " + s.somaQuitadas.display(2) +
         ".\r\rQuantidade de contratos atualizados com sucesso: " + std::to_string(s.contratos) +
         ".\r\rValor total dos contratos atualizados com sucesso: " + s.somaContratos.display(2) + ".";
}

}  // namespace receber

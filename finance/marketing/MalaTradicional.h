#pragma once
// Traditional mail: the address labels (30 to a Letter sheet, three columns, filled
// across), the customer's envelope (No. 11, landscape) and the company's envelope as
// sender, laid out from rows held in memory for this print only.
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/report/document.h"

namespace marketing {

struct EnderecoMala {
  std::string nome, endereco, bairro, cidade, estado, cep;
  // District " - " city " - " state, a blank and the postal code: the label's last lines.
  std::string outros() const;
};

// The active listed customers with a complete address, by name.
std::vector<EnderecoMala> EnderecosClientes(db::Connection& c, const std::string& controle);
// The company's address once per customer that gets a letter.
std::vector<EnderecoMala> EnderecosEmpresa(db::Connection& c, const std::string& controle);

report::Document EtiquetasMala(const std::vector<EnderecoMala>& e);
report::Document EnvelopeCliente(const std::vector<EnderecoMala>& e);
report::Document EnvelopeEmpresa(const std::vector<EnderecoMala>& e);

}  // namespace marketing

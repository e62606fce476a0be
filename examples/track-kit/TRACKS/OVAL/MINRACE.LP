placeholder: an AI line
